// The uninstall job (job kind 10): a launcher-installed copy removed, or a linked copy's removal
// plan carried out, and on request the game-files folder that the launcher made for the main game
// or the expansion. Works only on the copies it was given; the player's data folders are never
// touched.
#pragma once

#include <string>

#include "installed/removal_plan.h"
#include "launcher/work.h"

namespace sdlfe {

struct UninstallJob {
    std::string games_folder; // where the launcher-installed copy lies
    int game = 0;
    std::string files_folder; // the launcher-made game-files folder to remove; empty: it stays
    std::string name;         // the game's name for the player
    std::string linked;       // the linked copy's program; empty for the launcher's own copy
    games::RemovalPlan plan;  // the linked copy's plan as the player saw it
};

// The name the game-files folder takes, beside itself, while it is being removed.
inline constexpr const char* files_removing_name = ".install.removing";
// The marker of a game-files folder the launcher made.
inline constexpr const char* own_files_marker = "fl3-install.txt";

own::Job uninstall_job(UninstallJob job);

} // namespace sdlfe
