// Looking at what a folder holds after an operation, and undoing a file-operations hook when a
// test ends.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace fl3test {

// Every path below the folder, relative with '/' between parts, folders (not links to them)
// ending in '/'. Empty for a missing folder.
std::set<std::string> tree_of(const std::filesystem::path& folder);

// Removes any file-operations hook and look hook when it goes out of scope, also when a check fails
// early.
struct FileOpsHookReset {
    FileOpsHookReset() = default;
    ~FileOpsHookReset();
    FileOpsHookReset(const FileOpsHookReset&) = delete;
    FileOpsHookReset& operator=(const FileOpsHookReset&) = delete;
};

} // namespace fl3test
