// How a linked copy of a game can be removed.
// Stand-in record until the removal plans land (installed/).
#pragma once

#include <string>

#include "catalog/run_games.h"

namespace sdlfe::games {

struct RemovalPlan {
    int kind = 0;     // 0 the launcher cannot remove it; 1 its own uninstaller runs; else to the trash
    std::string path; // the uninstaller or the folder
    std::string why;  // shown after " · " on the copy's row when not empty
};

// Never fails: every finding is a plan.
RemovalPlan removal_plan(const std::string& program, upgrades::update::Game game);

} // namespace sdlfe::games
