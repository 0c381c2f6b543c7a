// The start-up migration of a usual folder: earlier versions kept the player's data under the
// organisation name "Pellucid"; the first start that finds it there moves it into the "Ironmark"
// folder, leaves a pointer behind for those versions and re-points the family's configuration.
#pragma once

#include <string>

#include "datafolder/data_folder.h"

namespace qxkit::data_folder {

// The folder to use as the game's usual folder after the migration: `usual` (given without a
// trailing separator), or the older location when its data could not be moved. Logs what it did
// with the game's log prefix; reports no failure.
std::string resolve(const std::string& usual, const Game& game);

} // namespace qxkit::data_folder
