// Removing a copy the launcher installed itself: its own top-level entries go, the names a game
// folder keeps (the player's data, the original game files, notes) and the player's own files
// stay. It works through the same marked aside folders as an update's swap, so a removal that
// stops half-way is put back by the recovery the next time the folder is touched.
#pragma once

#include <string>

#include "catalog/run_games.h"

namespace sdlfe::games {

// True when the copy is gone; on false the reason is set and nothing was removed.
[[nodiscard]] bool remove_installed(const std::string& folder, upgrades::update::Game game, std::string& reason);

// Removes a game's own folder that holds nothing but the launcher's records.
void remove_empty_family_folder(const std::string& folder);

} // namespace sdlfe::games
