// Copying and moving whole folder trees. A copy either completes or leaves nothing at its target:
// what cannot succeed (an existing target, a folder into itself, too many files, too little free
// space) is refused before the first byte, and a later failure removes the partial target. A move
// is one rename and never copies.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/relative_path.h"

namespace qxkit {

struct CopyResult {
    bool ok = false;
    bool cancelled = false;
    bool no_space = false;    // the free-space check failed; the caller words it
    std::int32_t files = 0;   // files copied completely
    std::uint64_t bytes = 0;  // bytes of the files copied completely
    std::uint64_t needed = 0; // with no_space: bytes needed, safety margin included
    std::uint64_t free = 0;   // with no_space: bytes free for this user at the target
    std::string error;
};

// Bytes copied so far, bytes to copy, and the relative name of the file at hand (empty in the last
// call); false cancels the copy.
using CopyProgress = std::function<bool(std::uint64_t done, std::uint64_t total, const std::string& name)>;

// Copies the tree `from` into the new folder `to` (which must not exist). Links to folders are
// followed, with cycles and depths past 16 cut off; files whose names match `rules` are left out.
// Files keep their execute bits.
[[nodiscard]] CopyResult copy_folder(const std::string& from, const std::string& to, const CopyProgress& progress,
                                     const std::vector<LeaveOut>& rules);

struct FolderMove {
    enum Status { nothing_moved = 0, moved = 1, failed = 2 };
    int status = nothing_moved;
    std::string message; // set when failed
};

// Moves the folder `from` to `to` by one rename, replacing an empty folder at `to`. Nothing is moved
// from an empty or missing source (names in `ignore` and ".DS_Store" do not count as content) or
// onto an occupied target.
[[nodiscard]] FolderMove move_folder(const std::string& from, const std::string& to,
                                     const std::vector<std::string>& ignore);

// Removes the folder at `path` when it is empty, then its parent when that is empty now, at most
// `count` folders in all.
void remove_empty_folders(const std::string& path, int count);

} // namespace qxkit
