// Puts a new copy staged in a game's own folder (".rebuild-part") in place of the installed copy,
// by moving top-level entries only, so that a stop at any point leaves a state the recovery of a
// stopped swap resolves. Called by the installers on the job thread.
#pragma once

#include <filesystem>
#include <string>

#include "catalog/run_games.h"

namespace sdlfe::games {

// True when the new copy is in place. On false everything moved has been put back (or, when a
// put-back failed, left marked for the recovery) and the caller clears ".rebuild-part".
[[nodiscard]] bool swap_in(const std::filesystem::path& folder, upgrades::update::Game game, std::string& error);

} // namespace sdlfe::games
