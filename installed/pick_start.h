// Where a folder picker for a game starts: the place where the game most likely is.
// Stand-in until the start places land (installed/): choose always answers the dialog's default.
#pragma once

#include <string>

#include "catalog/run_games.h"

namespace sdlfe::pick_start {

// What the choice depends on, gathered from the environment, the family record and the registry.
struct Looks {};

struct Start {
    std::string path; // the folder to start in; empty: the dialog's own default
    std::string why;  // which place was chosen, for the log
};

Looks looks();
Start choose(upgrades::update::Game game, const Looks& looks);

} // namespace sdlfe::pick_start
