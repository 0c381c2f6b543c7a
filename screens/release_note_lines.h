// The WHAT'S NEW lines of a game's page: the notes of the releases between the copy the player has
// and the release on offer, newest first, each under its version line; and their log lines.
#pragma once

#include <string>
#include <vector>

#include "launcher/ui_model.h"
#include "net/release_notes.h"

namespace sdlfe {

// `installed` is the installed copy's version (empty when none), `verdict` the game's releases
// verdict and `offered_tag` the tag of the release it judged (used in verdicts 3 and 4).
std::vector<UiLine> release_note_lines(const std::vector<upgrades::update::ReleaseNote>& notes,
                                       const std::string& installed, int verdict, const std::string& offered_tag);

// Logs one line per display line: "whats new: " + kind + ": " + text.
void log_whats_new(const std::vector<UiLine>& lines);

} // namespace sdlfe
