// A folder tree listed as the file system holds it, for copies that must give back exactly what
// they were given: every name with its own bytes, links as links, and no entry passed over in
// silence. What cannot be looked at or listed stops the listing, and so does a folder where another
// file system is mounted: what that holds is not the tree's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qxkit {

struct TreeEntry {
    enum class Kind { file, folder, link };
    Kind kind = Kind::file;
    std::string source;     // the entry's full path
    std::string name;       // relative to the listed folder, '/' between parts, bytes as they are
    std::uint64_t size = 0; // of a file
    std::string target;     // of a link: its target text, never looked up
};

// Lists every entry below the real folder `folder` (itself not listed), a folder before what it
// holds; links are not followed. Sockets, pipes and devices are left out. False with `error` when
// `folder` or a folder below it is where another file system is mounted, or cannot be listed, when
// an entry cannot be looked at or a link's target read, and when more than `most` entries are met
// (folder + " has too many files").
[[nodiscard]] bool list_tree(const std::string& folder, std::size_t most, std::vector<TreeEntry>& entries,
                             std::string& error);

// The text with which a listing or a copy stops at `path`, where another file system is mounted.
std::string mounted_text(const std::string& path);

} // namespace qxkit
