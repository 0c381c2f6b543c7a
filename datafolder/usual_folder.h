// Where each game's player data normally lives, and the data-folder record that the whole family
// shares. Used by the write folder's choice at start and by the screens and operations that move
// or show the player's data.
#pragma once

#include <string>

#include "datafolder/data_folder.h"

namespace sdlfe {

// The usual folder of the player data of the game called `name` ("Ferrolance 3", "Jackal's Fen"):
// FL3_USUAL_FOLDER when set; in a portable copy its "<name>/user-data"; else the system's
// preference folder for "Ironmark" and the name, migrated from older versions' place. Empty when
// the system names no preference folder.
std::string usual_folder(const std::string& name);

// The folder that contains `dir` when it is a game folder (it holds "rebuild-game-folder.txt");
// otherwise `fallback`.
std::string marked_game_folder(const std::string& dir, const std::string& fallback);

namespace own {

// The central game's data-folder record, used for every game of the family.
const qxkit::data_folder::Game& data_game();

} // namespace own

} // namespace sdlfe
