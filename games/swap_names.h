// The name rules that the swap, the recovery, the carry-over, the retiring of an older copy and
// the removal share: the names a game folder keeps, the entries a swap moves, the names an
// installed copy keeps as its own, and the emptying of a folder the launcher marked.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sdlfe::games {

// Names that a swap or a removal never moves and that a new copy must not bring.
bool is_kept_name(const std::filesystem::path& name);

// The top-level names a swap moves: "rebuild-game.txt" first when it exists, then every other
// entry in listing order but the markers, the swap journal and the kept names.
std::vector<std::filesystem::path> swap_entries(const std::filesystem::path& folder);

// The top-level names of D that belong to the player or the folder rather than to the installed
// release; N stands in for the file list when D has none. False with `error` when D cannot be
// listed whole: a name passed over would be taken for the release's and not kept.
[[nodiscard]] bool copy_top_names(std::vector<std::filesystem::path>& list, const std::filesystem::path& d,
                                  const std::filesystem::path& n, std::string& error);

// Deletes every entry but the marker ".rebuild-staging", then, only when all of them went, the
// marker and the folder. True when the folder is gone.
bool remove_marked_folder(const std::filesystem::path& folder);

// The same with the first failure's system text, for callers that report it.
[[nodiscard]] bool remove_marked_folder(const std::filesystem::path& folder, std::string& error);

// Deletes every entry but `last` and the deletion mark ".rebuild-staging", then, only when all of
// them went, `last`, the deletion mark and the folder, each only once the one before is surely gone,
// so that a folder whose deletion stopped still carries the marks it is recognised by. On failure
// `stayed`, when given, names the first thing that could not go.
[[nodiscard]] bool remove_folder_mark_last(const std::filesystem::path& folder, const std::string& last,
                                           std::string& error, std::filesystem::path* stayed = nullptr);

// Removes a folder the launcher left empty (a stop between deleting a marker and the folder, or
// between making a folder and marking it). Only a real, empty folder goes; anything else stays.
void drop_empty_folder(const std::filesystem::path& folder);

// True when nothing is at the path (links not followed). A state that cannot be read counts as
// something there: a marker removed, a folder taken for emptied or a copy taken for gone on a look
// that failed would let a half-deleted folder pass for a whole one.
bool nothing_at(const std::filesystem::path& path);

} // namespace sdlfe::games
