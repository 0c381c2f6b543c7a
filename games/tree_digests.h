// What a carried file, folder or link holds, as one comparable value: a copy that is faithful to its
// original shows the same.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace sdlfe::games {

// Relative path ('/' between parts, the names' own bytes) -> what is there: a file's SHA-256 in hex,
// "folder" for a folder, "link:" and the target text for a link (never followed). A root that is a
// file or a link itself is the one entry under the empty key.
using TreeDigests = std::map<std::string, std::string>;

// The digests of everything under `root`, as the file system holds it. False with `error` when the
// root, or anything under it, cannot be looked at, listed or read, or is where another file system is
// mounted: a tree that could not be read whole is never taken for one that matches.
[[nodiscard]] bool read_tree(const std::filesystem::path& root, TreeDigests& digests, std::string& error);

// The same, never failing: a root that does not exist or cannot be read whole gives what could be read.
TreeDigests hash_tree(const std::filesystem::path& root);

} // namespace sdlfe::games
