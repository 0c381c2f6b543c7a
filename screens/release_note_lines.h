// The WHAT'S NEW lines of a game's page: the notes of the releases between the copy the player has
// and the release on offer, newest first, each under its version line; and the log text of them.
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

// One log line per display line: "fl3: launcher: whats new: " + kind + ": " + text + "\n".
std::string whats_new_log_text(const std::vector<UiLine>& lines);

} // namespace sdlfe
