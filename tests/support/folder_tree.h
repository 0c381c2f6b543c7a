// What a folder tree holds, as one comparable value: every entry under the root by its relative
// path ('/' between parts) with its kind and content ("file:<bytes>", "folder", "link:<target>").
// Links are recorded, never followed. Tests compare a folder with what it held before or after.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace fl3test {

using FolderTree = std::map<std::string, std::string>;

// An empty map when the root is missing.
FolderTree folder_tree(const std::filesystem::path& root);

// Writes the tree under `root` (made when missing): files with their bytes, empty folders,
// links with their targets.
void make_folder_tree(const std::filesystem::path& root, const FolderTree& tree);

// The entries as lines, for readable failure messages.
std::string describe(const FolderTree& tree);

} // namespace fl3test
