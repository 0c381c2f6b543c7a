// Questions about a launcher-installed copy and a game's own folder: does this folder hold the
// launcher's copy of a game, where exactly do its files lie, and may an install use this folder.
// Pure reads of the file system; called on the job thread and the main thread alike.
#pragma once

#include <filesystem>
#include <string>

#include "catalog/run_games.h"
#include "games/install_record.h"

namespace sdlfe::games {

// True when the folder's "rebuild-game.txt" is a regular file (links followed) whose record names
// the game's key.
bool installed_here(const std::filesystem::path& folder, upgrades::update::Game game);

// True when the folder's "rebuild-game-folder.txt" holds "game=<key>\n".
bool is_game_folder_of(const std::filesystem::path& folder, upgrades::update::Game game);

// The folder text itself when the copy lies flat in it, else its key sub-folder or its
// ".rebuild-older" sub-folder when that holds the copy, else the folder text unchanged.
std::string installed_files_folder(const std::string& folder, upgrades::update::Game game);

// True when the folder holds a launcher-installed copy of the game whose program is present.
// The outputs are written only when the answer is true.
bool installed_copy_at(const std::string& folder, upgrades::update::Game game, InstallRecord* record = nullptr,
                       std::string* program = nullptr);

// Whether an install of the game may put its copy into the folder; on false the reason says why.
[[nodiscard]] bool check_game_folder(const std::string& folder, upgrades::update::Game game, std::string& reason);

// True when the folder is empty, or holds a "user-data" folder and nothing else of its own.
bool holds_only_user_data(const std::filesystem::path& folder);

} // namespace sdlfe::games
