// Putting a new copy into the games folder (<games folder>/<key>) after carrying the player's own
// files over from the installed copy, each copied through a ".part" name and checked digest by
// digest before anything of the installed copy moves. Runs on the install job's thread.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "catalog/run_games.h"

namespace sdlfe::games {

// Relative path ('/' between parts) -> SHA-256 of every regular file under the root (the root
// itself under the empty key when it is a file). Links are neither entered nor hashed.
std::map<std::string, std::string> hash_tree(const std::filesystem::path& root);

// Copies a file or folder to `to` (which must not exist) through "<to>.part", compares the copy
// with its original, then renames it into place.
[[nodiscard]] bool copy_checked(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);

// True when the new copy staged in `staging` is in <games folder>/<key>.
[[nodiscard]] bool carry_over(const std::string& games_folder, upgrades::update::Game game,
                              const std::filesystem::path& staging, std::string& error);

// Resolves what a stopped carry-over, removal or retirement left of the game in the games folder:
// a copy moved aside while its place is missing or an empty folder comes back, a marked aside
// folder being deleted is finished, a stray marker in the copy is dropped, and a stopped removal
// inside the copy is put back. False with the reason when a copy aside could not come back or
// something that is no copy of the game holds its place (both stay then, and nothing may replace
// it), or when a leftover copy aside cannot go yet.
[[nodiscard]] bool recover_games_folder_copy(const std::string& games_folder, upgrades::update::Game game,
                                             std::string& error);

// The same recovery as run while the game is located: nothing unless the folder is marked as a
// games folder ("rebuild-games.txt"); what cannot be resolved yet is logged and waits for the next
// run.
void recover_games_folder(const std::string& games_folder, upgrades::update::Game game);

} // namespace sdlfe::games
