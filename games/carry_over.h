// Putting a new copy into the games folder (<games folder>/<key>) after carrying the player's own
// files over from the installed copy, each copied through a ".part" name and checked digest by
// digest before anything of the installed copy moves. Runs on the install job's thread.
#pragma once

#include <filesystem>
#include <string>

#include "catalog/run_games.h"
#include "games/tree_digests.h"

namespace sdlfe::games {

// Whether the entry at `path` is a file, a folder or a link, which a copy can carry; a socket, a
// pipe or a device is none and is left behind. A state that cannot be read counts as one, so that
// its copy says why it failed.
bool can_carry(const std::filesystem::path& path);

// Copies a file, a folder or a link to `to` (which must not exist) through "<to>.part", as it is
// (names, links and empty folders as they are; see qxkit::Entries::as_they_are), compares the copy
// with its original (read_tree), then renames it into place. A file or folder where another file
// system is mounted is refused.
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
