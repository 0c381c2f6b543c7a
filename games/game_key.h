// The two texts of a game of this run that the game-folder code names most: its key (folder names,
// records, log lines) and its display name (the player's texts, a family-layout folder's name).
#pragma once

#include <string>

#include "catalog/run_games.h"

namespace sdlfe::games {

std::string game_key(upgrades::update::Game game);
std::string game_name(upgrades::update::Game game);

} // namespace sdlfe::games
