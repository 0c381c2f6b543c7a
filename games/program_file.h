// A game's program file without running it: where the program sits inside a folder (a flat
// release, an unpacked AppImage tree or an application bundle), and the version stamped into it.
// Both fail silently with the empty text; callers put their own words in its place.
#pragma once

#include <string>

#include "catalog/run_games.h"

namespace sdlfe::games {

// The program file name of a game: its program name from the run's game table and ".exe", in
// every layout.
std::string program_file_name(upgrades::update::Game game);

// The path of the program file `file_name` inside `folder`: the folder itself, then "usr/bin",
// then "squashfs-root/usr/bin", then "Contents/MacOS" of each ".app" entry; "" when none holds it.
std::string program_path(const std::string& folder, const std::string& file_name);
// The same for a game of this run, by its program name in the run's game table.
std::string program_path(const std::string& folder, upgrades::update::Game game);

// The version text of the first valid stamp in the file; "" when it cannot be read or holds none.
std::string program_version_stamp(const std::string& file);

} // namespace sdlfe::games
