// "seen.txt" in the release-notes folder: per game key, the version of the game whose page the
// player last opened, so a page opens on WHAT'S NEW once after the game was updated.
#pragma once

#include <map>
#include <string>

namespace sdlfe {

inline constexpr const char* seen_file_name = "seen.txt";

using SeenMap = std::map<std::string, std::string>;

// The entries of "seen.txt" in `folder`: each line a key, a TAB and the version (further TABs
// belong to the version). Lines without a TAB and empty lines are skipped; a later line for a key
// wins. A missing or unreadable file gives an empty map.
SeenMap read_seen_file(const std::string& folder);

// Writes every entry with a version, in key order, creating `folder` when missing. The file is
// replaced whole through a temporary file, so a failed write leaves the old entries in place.
[[nodiscard]] bool write_seen_file(const std::string& folder, const SeenMap& seen, std::string& error);

} // namespace sdlfe
