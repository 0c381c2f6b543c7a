// Removing the old copy of a moved data folder, once the player asks: exactly the files the move
// copied, the folders that held them once empty, then the old folder's marker and the folder
// itself when nothing of the copy is left. Nothing is removed unless the pointer names the new
// folder, the old folder is marked as a data folder, and the new copy has every file of the list.
// Runs on the job thread of the old-copy job; nothing here is logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafolder/data_folder.h"

namespace qxkit::data_folder {

struct RemoveResult {
    std::int32_t removed = 0;      // files of the list removed from the old folder
    std::vector<std::string> left; // files whose removal failed, in list order
    std::string message;           // why nothing was removed; empty when the removal ran
};

RemoveResult remove_old_copy(const std::string& old_folder, const std::string& new_folder,
                             const std::vector<std::string>& files, const std::string& usual, const Game& game);

} // namespace qxkit::data_folder
