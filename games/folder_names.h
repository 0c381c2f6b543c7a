// The names the launcher gives to its working folders inside a games folder and a game's folder:
// one spelling for every reader and writer of game folders. The records' and marks' names are
// in kit/record_names.h.
#pragma once

#include <string>

namespace sdlfe::games::names {

// Working folders inside a game's own folder.
inline constexpr const char* part_folder = ".rebuild-part";
inline constexpr const char* old_folder = ".rebuild-old";
inline constexpr const char* gone_folder = ".rebuild-gone";
inline constexpr const char* older_folder = ".rebuild-older";
// The staging folder of a games folder.
inline constexpr const char* incoming_folder = ".incoming";

// Inside ".rebuild-old" while a swap moves the new copy in: the names that move in, so that the
// recovery of a stopped swap removes exactly those. Written under the temporary name first.
inline constexpr const char* moving_in_journal = ".rebuild-moving-in";
inline constexpr const char* moving_in_journal_part = ".rebuild-moving-in.part";

// The temporary name under which the game folder's record is written before it is renamed.
inline constexpr const char* game_folder_record_part = "rebuild-game-folder.txt.part";

// The name under which a copy's folder is moved aside while it is replaced or deleted: "." + the
// folder's name + ".old" (for a game's key sub-folder, "." + key + ".old").
inline std::string aside_of(const std::string& folder_name) { return "." + folder_name + ".old"; }

// The player's data folder of a game folder.
inline constexpr const char* user_data = "user-data";

} // namespace sdlfe::games::names
