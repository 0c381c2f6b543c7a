// The release-notes cache: one file per game, "<key>.json" in the folder "whats-new" of the
// launcher's write folder, holding the notes the last releases check gave, so a game page shows
// them before the next check answers. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "net/release_notes.h"

namespace sdlfe {

inline constexpr const char* whats_new_folder_name = "whats-new";

// "<write folder>/whats-new"; empty without a write folder, and then nothing is read or written.
std::string whats_new_folder_in(const std::string& write_folder);

enum class NotesCacheRead { missing, read, unreadable };

// Reads the game's cache into `notes`. missing: the file does not open, `notes` is untouched;
// unreadable: it opened but is not a releases cache, `notes` is emptied.
NotesCacheRead read_notes_cache(const std::string& folder, const std::string& key,
                                std::vector<upgrades::update::ReleaseNote>& notes);

// Writes the cache text to "<key>.json.part" and renames it over "<key>.json". A failed write or
// rename leaves the old cache in place. False with the reason on failure.
[[nodiscard]] bool write_notes_cache(const std::string& folder, const std::string& key,
                                     const std::vector<upgrades::update::ReleaseNote>& notes, std::string& reason);

} // namespace sdlfe
