// Where things are: this program's own file, the UTF-8 text of a path, and the launcher-installed
// game folder above a path.
#pragma once

#include <filesystem>
#include <string>

namespace qxkit {

// The UTF-8 path of this program's file; empty when the system cannot tell it.
std::string own_program_path();

// The UTF-8 text of the path, or `fallback` when it cannot be converted.
std::string path_text_or(const std::filesystem::path& path, const std::string& fallback);

// The record file ("rebuild-game.txt") of the nearest folder above `path` that holds one, looking
// at most 8 folders up and never at the folder `path` names itself; an empty path when none does.
std::filesystem::path game_folder_above(const std::string& path);

// Whether the path lies strictly below a launcher-installed game folder (up to 8 levels up).
inline bool in_game_folder(const std::string& path) { return !game_folder_above(path).empty(); }

} // namespace qxkit
