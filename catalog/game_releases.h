// Release verdicts for a game of this run, named by its index in the run's game table: the pure
// verdicts of the release lists, handed the game's catalog entry.
#pragma once

#include <string>
#include <vector>

#include "catalog/run_games.h"
#include "net/game_verdict.h"

namespace upgrades::update {

// The release's file for the game on the platform, or null. Ends the program for an index
// outside the run's table.
const Asset* game_asset(Game game, const Release& release, Platform platform);

// `installed` is the installed copy's version or tag, empty when the game is not installed.
GameCheck judge_game(Game game, const std::string& installed, const std::vector<Answer>& answers, Platform platform);

// The checked release's file, found through the first fixed game whose tags it carries; null
// for a release of one of the catalog's further games.
const Asset* checked_asset(const GameCheck& check);

} // namespace upgrades::update
