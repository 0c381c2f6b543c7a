#include "installed/remove_installed.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/log_line.h"
#include "games/aside_copy.h"
#include "games/carry_over.h"
#include "games/folder_names.h"
#include "games/game_folder.h"
#include "games/game_key.h"
#include "games/install_record.h"
#include "games/recovery.h"
#include "games/staging.h"
#include "games/swap_aside.h"
#include "games/swap_names.h"
#include "games/to_path.h"
#include "kit/record_names.h"
#include "platform/file_ops.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace sdlfe::games {

namespace {

std::string close_and_retry(const std::string& failure)
{
    return "it could not be removed (" + failure + "): close the game and try again";
}

bool contains(const std::vector<fs::path>& list, const fs::path& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool is_empty_folder(const fs::path& path)
{
    std::error_code ec;
    if (!fs::is_directory(path, ec) || ec)
        return false;
    bool empty = fs::is_empty(path, ec);
    return empty && !ec;
}

// Moves every entry a swap would move, but those in `stay`, into the folder's marked
// ".rebuild-old", then deletes them there as ".rebuild-gone". On a failed move everything goes
// back first, so the folder holds the whole copy again. `emptied` tells whether all of it went.
bool move_out_and_delete(const fs::path& folder, upgrades::update::Game game, const std::vector<fs::path>& stay,
                         bool& emptied, std::string& reason)
{
    emptied = false;
    if (!make_aside_folder(folder, reason))
        return false;
    fs::path old = folder / names::old_folder;
    for (const fs::path& name : swap_entries(folder)) {
        if (contains(stay, name))
            continue;
        std::string failure;
        if (!qxkit::fileops::rename(text_of(folder / name), text_of(old / name), failure)) {
            recover_swap(folder, game);
            reason = close_and_retry(failure);
            return false;
        }
    }
    fs::path gone = folder / names::gone_folder;
    std::string failure;
    fs::path doomed = qxkit::fileops::rename(text_of(old), text_of(gone), failure) ? gone : old;
    emptied = remove_marked_folder(doomed, reason);
    return true;
}

void log_kept(const std::string& key, const fs::path& folder, const std::vector<fs::path>& kept)
{
    for (const fs::path& name : kept) {
        if (!is_kept_name(name))
            log_linef("games: %s: %s kept (not the program's)", key.c_str(), text_of(folder / name).c_str());
    }
}

bool remove_flat(const fs::path& folder, upgrades::update::Game game, std::string& reason)
{
    std::string key = game_key(game);
    recover_swap(folder, game);
    std::vector<fs::path> own;
    if (!copy_top_names(own, folder, folder, reason))
        return false;
    bool emptied = false;
    std::string failure;
    if (!move_out_and_delete(folder, game, own, emptied, failure)) {
        reason = failure;
        return false;
    }
    log_kept(key, folder, own);
    // What could not be deleted yet stays marked in ".rebuild-gone"; the copy itself is gone.
    remove_empty_family_folder(text_of(folder));
    return true;
}

bool remove_sub_folder(const std::string& folder, upgrades::update::Game game, std::string& reason)
{
    std::string key = game_key(game);
    fs::path base = to_path(folder);
    fs::path copy = base / key;
    fs::path aside = base / names::aside_of(key);

    if (!folder.empty() && !recover_games_folder_copy(folder, game, reason))
        return false;

    InstallRecord record;
    std::error_code ec;
    if (folder.empty() || !fs::is_regular_file(copy / qxkit::install_record_file, ec) ||
        !read_install_record(read_whole_file(copy / qxkit::install_record_file), record) || record.game != key) {
        reason = text_of(copy) + " is not a game the launcher installed";
        return false;
    }
    if (!clear_marked_folder(aside, qxkit::install_record_file, reason))
        return false;

    // The player's files stay: the names the copy does not own, and every name a game folder
    // keeps (its data, its notes); an empty folder among them holds nothing and goes.
    std::vector<fs::path> own;
    if (!copy_top_names(own, copy, copy, reason))
        return false;
    std::vector<fs::path> stay;
    for (fs::directory_iterator it(copy, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        fs::path name = it->path().filename();
        if ((contains(own, name) || is_kept_name(name)) && !is_empty_folder(copy / name))
            stay.push_back(name);
    }
    // A name the listing did not reach would be deleted with the copy.
    if (ec) {
        reason = text_of(copy) + " cannot be listed (" + ec.message() + ")";
        return false;
    }

    if (stay.empty()) {
        std::string failure;
        AsideEnd end = move_aside_and_delete(copy, aside, failure);
        if (end != AsideEnd::gone) {
            reason = close_and_retry(failure);
            return false;
        }
        return true;
    }

    bool emptied = false;
    std::string failure;
    if (!move_out_and_delete(copy, game, stay, emptied, failure)) {
        reason = failure;
        return false;
    }
    if (!emptied) {
        reason = close_and_retry(failure);
        return false;
    }
    // Empty folders among the names a game folder keeps hold nothing of the player's and go too;
    // a swap never moves them, so they are removed where they are (only while still empty).
    for (fs::directory_iterator it(copy, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        fs::path name = it->path().filename();
        if (is_kept_name(name) && !contains(stay, name) && is_empty_folder(copy / name) &&
            !fs::is_symlink(it->symlink_status()))
            (void)qxkit::fileops::remove(text_of(copy / name), failure);
    }
    log_kept(key, copy, stay);
    return true;
}

} // namespace

bool remove_installed(const std::string& folder, upgrades::update::Game game, std::string& reason)
{
    if (!folder.empty() && installed_here(to_path(folder), game))
        return remove_flat(to_path(folder), game, reason);
    return remove_sub_folder(folder, game, reason);
}

void remove_empty_family_folder(const std::string& folder)
{
    if (folder.empty())
        return;
    fs::path base = to_path(folder);
    std::error_code ec;
    if (!fs::is_regular_file(base / qxkit::game_folder_record_file, ec))
        return;
    for (fs::directory_iterator it(base, ec); it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return;
        std::string name = it->path().filename().string();
        if (name != qxkit::game_folder_record_file && name != qxkit::games_folder_record_file && name != ".DS_Store")
            return;
    }
    if (ec)
        return;
    // The folder's own record goes last: a stop before it leaves a folder still known as the game's.
    std::string ignored;
    (void)qxkit::fileops::remove(text_of(base / ".DS_Store"), ignored);
    (void)qxkit::fileops::remove(text_of(base / qxkit::games_folder_record_file), ignored);
    (void)qxkit::fileops::remove(text_of(base / qxkit::game_folder_record_file), ignored);
    (void)qxkit::fileops::remove(text_of(base), ignored);
}

} // namespace sdlfe::games
