// Updating a copy the player linked from elsewhere through the game's own program: "--update"
// "--to" a version, its progress relayed, and, when it hands the rest to a helper, a wait that
// asks its status until the new version shows. Runs on the job thread and blocks it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "catalog/run_games.h"
#include "games/done.h"

namespace sdlfe::games {

using UpdateProgress = std::function<bool(double fraction, const std::string& words)>;

// `seconds` bounds the wait after a hand-off; `args` follow the version and every status ask.
Done ask_update(const std::string& program, upgrades::update::Game game, const std::string& version,
                const std::vector<std::string>& args, const UpdateProgress& progress, int seconds);

} // namespace sdlfe::games
