// Where a data move goes when the player picks a folder, and whether two path texts name the same
// folder. Main thread; pure reads of the file system.
#pragma once

#include <string>

namespace qxkit::data_folder {

// Equal normal texts (case counts), or two existing paths that are the same file-system object.
bool same_folder(const std::string& a, const std::string& b);

// The picked folder itself when it cannot be examined (missing included), is the usual folder,
// is empty (a folder with no entries, or a file of size 0) or holds "fl3-data-folder.txt";
// otherwise `subfolder` inside it.
std::string move_target(const std::string& picked, const std::string& usual, const std::string& subfolder);

} // namespace qxkit::data_folder
