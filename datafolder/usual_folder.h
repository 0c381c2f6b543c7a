// Where each game's player data normally lives, and the central game's data-folder record that
// every game of the family shares. Read at start by the entry and later by the game operations.
#pragma once

#include <string>

#include "datafolder/data_folder.h"

namespace sdlfe {

// The usual folder of the player data of the game called `name` ("Ferrolance 3", "Jackal's Fen"):
// FL3_USUAL_FOLDER when set; in a portable copy its "<name>/user-data"; else the system's
// preference folder for "Ironmark" and the name, migrated from older versions' place. Empty when
// the system names no preference folder.
std::string usual_folder(const std::string& name);

namespace own {

// The central game's data-folder record, used for every game of the family.
const qxkit::data_folder::Game& data_game();

} // namespace own

} // namespace sdlfe
