// Where the launcher keeps the games it installs: the games folder (one sub-folder per game key,
// marked by "rebuild-games.txt") and each game's own folder in the family folder (marked by
// "rebuild-game-folder.txt"); deciding those places at start, and claiming a folder for a game
// before anything is written into it.
#pragma once

#include <string>

#include "catalog/run_games.h"

namespace sdlfe::games {

// FL3_GAMES_DIR when set; else, unless hidden, local application data joined with "Ironmark" and
// "games"; else "".
std::string default_games_folder(bool hidden);

// Called once at start: moves an older games folder into the games folder's place and answers the
// games folder to use for this run.
std::string move_games_folder(const std::string& games_folder, const std::string& config_file);

// The game's folder of the family layout; "" when there is none. `note` receives the remark that
// choosing the family folder made.
std::string family_game_folder(upgrades::update::Game game, bool hidden, std::string* note = nullptr);

// Records the parent of a game's folder as the family folder when it is one.
void record_family_folder(const std::string& game_folder, bool hidden);

// Claims a folder as the game's folder, making it and its records when needed.
[[nodiscard]] bool take_game_folder(const std::string& folder, upgrades::update::Game game, std::string& reason);

// Makes sure the folder exists and is marked by "rebuild-games.txt".
[[nodiscard]] bool check_games_index(const std::string& folder, std::string& reason);

} // namespace sdlfe::games
