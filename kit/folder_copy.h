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
#include "kit/tree_listing.h"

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

// How a copy takes the entries it meets.
enum class Entries {
    // As a picked folder is read: links are followed (cycles and depths past 16 cut off), and a name
    // without a clean form, an entry that cannot be looked at and a folder that cannot be listed are
    // passed over.
    followed,
    // As the player's own files must come through: every name with its own bytes, a link as a link
    // with its target text, empty folders too. A folder that cannot be listed, an entry that cannot
    // be looked at or read, and a folder where another file system is mounted stop the copy;
    // sockets, pipes and devices are left out.
    as_they_are,
};

// Copies the tree `from` into the new folder `to` (which must not exist), taking its entries as
// `entries` says; files whose names match `rules` are left out. Files keep their execute bits.
[[nodiscard]] CopyResult copy_folder(const std::string& from, const std::string& to, const CopyProgress& progress,
                                     const std::vector<LeaveOut>& rules, Entries entries = Entries::followed);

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
