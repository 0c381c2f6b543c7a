// The job meter's steps for a game's original game files: the download from the first of the
// catalog's sources, then the set-up by the game's own program. The GET GAME FILES job and an
// install that will fetch the files afterwards both plan them.
#pragma once

#include <string>
#include <vector>

#include "common/catalog_types.h"
#include "screens/staged_progress.h"

namespace sdlfe {

// Appends "original:" + key and "setup:" + key for the game; nothing when its catalog entry lists
// no source.
void original_files_steps(int game, std::vector<StepPlan>* plan);

// How a source is named on the meter: its note, else the host of its address.
std::string original_source_label(const upgrades::update::CatalogGame::Original& source);

} // namespace sdlfe
