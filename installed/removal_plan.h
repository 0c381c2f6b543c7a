// How a copy that the launcher did not install can go: through the uninstaller its Setup left
// beside the program, by deleting an AppImage or an application bundle, or not at all with a
// sentence saying why. The screens show the plan before the player confirms; the uninstall job
// makes it again and carries it out.
#pragma once

#include <cstdint>
#include <string>

#include "catalog/run_games.h"

namespace sdlfe::games {

struct RemovalPlan {
    enum Kind : std::int32_t {
        keep = 0,           // the launcher does not remove this copy
        uninstaller = 1,    // run the uninstaller of its Setup
        delete_program = 2, // delete the AppImage or the application bundle that holds the program
    };
    Kind kind = keep;
    std::string path; // the uninstaller, or the file or bundle to delete; empty for keep
    std::string why;  // keep only: the player's sentence; empty when the copy is not one for this
};

// Never fails: every finding is a plan.
RemovalPlan removal_plan(const std::string& program, upgrades::update::Game game);

// Carries out the plan that was shown, once the same plan is made again. True when the game's
// program file is gone; false with the player's words in `error`. Blocks for as long as the
// uninstaller runs, up to the "windows_uninstaller_seconds" setting and 30 s more.
[[nodiscard]] bool run_uninstaller(const std::string& program, upgrades::update::Game game, const RemovalPlan& plan,
                                   std::string& error);

} // namespace sdlfe::games
