// The recovery of a swap or removal that stopped half-way in a game's own folder: it reads the
// marked working folders and finishes in the safe direction. Run before anything touches a game
// folder (locating a game, the start of an install, update or removal). It never fails loudly:
// whatever it cannot do now stays marked for the next run.
#pragma once

#include <filesystem>
#include <string>

#include "catalog/run_games.h"

namespace sdlfe::games {

void recover_swap(const std::filesystem::path& folder, upgrades::update::Game game);

// The form used while locating a game: only a folder that is this game's own folder is recovered.
void recover_game_folder(const std::string& folder, upgrades::update::Game game);

} // namespace sdlfe::games
