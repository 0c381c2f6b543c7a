// Retiring an older launcher copy of a game once the new copy has proved itself: the new copy
// must answer its status as the right game with its files ready, the player's own files are
// carried over and checked first, and anything doubtful keeps the older copy where it is.
#pragma once

#include <functional>
#include <string>

#include "catalog/run_games.h"
#include "games/done.h"

namespace sdlfe::games {

// Rewrites configuration values under the first folder so that they lie under the second, each
// rewritten file flushed under its name and its folder. False when any of them could not be.
using RepointFolder = std::function<bool(const std::string& from, const std::string& to)>;

OlderCopy retire_older_copy(const std::string& new_folder, upgrades::update::Game game, const std::string& older_folder,
                            const RepointFolder& repoint);

} // namespace sdlfe::games
