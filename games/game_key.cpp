/*
 * Both texts come from the same upgrades::update::game_names entry for the game.
 */
#include "games/game_key.h"

namespace sdlfe::games {

std::string game_key(upgrades::update::Game game) { return upgrades::update::game_names(game).key; }

std::string game_name(upgrades::update::Game game) { return upgrades::update::game_names(game).name; }

} // namespace sdlfe::games
