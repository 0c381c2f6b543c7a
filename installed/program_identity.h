// Telling a game's program apart before the launcher lists or links a copy it did not install:
// the version the program carries (its stamp, or its own status answer when allowed), the
// program that a picked or dropped path stands for, and whether a path lies in a launcher-installed
// game folder. Safe on any thread; `program_version` may run the program and wait for it.
#pragma once

#include <string>

#include "catalog/run_games.h"

namespace sdlfe::games {

enum class AskStatus { no, yes };

// The program's version: its stamp when that begins with the game's tag prefix and a digit
// (prefix included); else, when allowed and the file carries no stamp, the version its status
// answer names ("unknown" when it names none) once the answer's identity fits the game. Empty
// when no version could be told.
std::string program_version(const std::string& program, upgrades::update::Game game, AskStatus ask);

// The game's program file that the picked path (a folder, the program, an AppImage or another
// file beside the program) stands for; empty when there is none.
std::string program_from_pick(const std::string& picked, upgrades::update::Game game);

// Whether the path lies inside a game folder that the launcher installed.
bool in_launcher_game_folder(const std::string& path);

} // namespace sdlfe::games
