// A game copy's list of its own files with their SHA-256 digests, "rebuild-files.sha256" at the
// top of the game folder: one line per file, "<64 hex digits>  <relative path>\n", sorted by path
// byte for byte (the text form of the common sha256sum tool). The install writes it; later steps
// read it to learn which names belong to the copy.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/relative_path.h"

namespace qxkit {

struct SumLine {
    std::string sha256; // lower case
    std::string path;   // clean relative path
};

// Files hashed so far (from 1), files listed (before leave-out rules), the path just hashed;
// false cancels.
using ListProgress = std::function<bool(int index, int total, const std::string& path)>;

// Digests of some of a folder's files taken while they were written, by the path the list gives
// them (relative, '/' between parts), so the list need not read those files again.
using KnownDigests = std::unordered_map<std::string, std::string>;

// Writes the folder's file list through "rebuild-files.sha256.part" and one rename, so the list on
// disk is the earlier one or the complete new one. Links, files reached through links and files
// matching `rules` are not listed. Which files are listed never depends on `known` (may be null):
// a listed file found there takes that digest, every other one is read. `canceled` may be null.
[[nodiscard]] bool write_manifest(const std::string& folder, const std::vector<LeaveOut>& rules,
                                  const ListProgress& progress, std::string* error, bool* canceled,
                                  const KnownDigests* known = nullptr);

// Reads the text of a file list; false (with an empty list) at the first line that is not well
// formed. Accepts '*' before a path and CR LF line ends. An empty text is an empty list.
[[nodiscard]] bool read_sums(const std::string& text, std::vector<SumLine>* lines);

// The name of the first entry of the folder that belongs to the copy rather than being one of the
// launcher's records (".DS_Store", "rebuild-game.txt", "rebuild-games.txt",
// "rebuild-game-folder.txt", "qxkit-*.txt"), one of `skip`, or `except` (by name or by being the
// same file). Empty when there is none, or when the folder cannot be read (`unreadable` set; may
// be null).
std::string list_own_files(const std::string& folder, const std::string& except, const std::vector<std::string>& skip,
                           bool* unreadable);

} // namespace qxkit
