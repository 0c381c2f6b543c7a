/*
 * Answers, by reading records on disk, whether a folder holds the launcher's copy of a game and
 * whether an install may use that folder. installed_here is the basic test: it reads the install
 * record and matches its key. installed_files_folder uses it to search the folder itself, then its
 * key sub-folder, then its older-copy folder. installed_copy_at also requires the program to be
 * present. check_game_folder runs a chain of refusals and ends with a listing of the names the
 * launcher does not own.
 */
#include "games/game_folder.h"

#include <system_error>

#include "games/folder_names.h"
#include "games/game_key.h"
#include "games/program_file.h"
#include "games/to_path.h"
#include "kit/file_list.h"
#include "kit/record_names.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace sdlfe::games {

namespace {

bool is_regular(const fs::path& path)
{
    std::error_code ec;
    // Links are followed here, unlike anything_at; an error reads as false.
    return fs::is_regular_file(path, ec);
}

// Anything at the path, links not followed; an error counts as nothing.
bool anything_at(const fs::path& path)
{
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    return !ec && fs::exists(status);
}

} // namespace

bool installed_here(const fs::path& folder, upgrades::update::Game game)
{
    fs::path file = folder / qxkit::install_record_file;
    if (!is_regular(file))
        return false;
    InstallRecord record;
    // A record that does not parse, or that names another key, counts as no installed copy.
    return read_install_record(read_whole_file(file), record) && record.game == game_key(game);
}

bool is_game_folder_of(const fs::path& folder, upgrades::update::Game game)
{
    std::string text = read_whole_file(folder / qxkit::game_folder_record_file);
    // A plain text search. The trailing newline keeps a key from matching a longer one that starts
    // with it: key "ab" does not match "game=abc\n".
    return text.find("game=" + game_key(game) + "\n") != std::string::npos;
}

std::string installed_files_folder(const std::string& folder, upgrades::update::Game game)
{
    if (folder.empty())
        return "";
    fs::path base = to_path(folder);
    // The flat layout wins: a copy in the folder itself is taken before either sub-folder is
    // looked at.
    if (installed_here(base, game))
        return folder;
    for (const fs::path& sub : {base / game_key(game), base / names::older_folder}) {
        if (installed_here(sub, game))
            return text_of(sub);
    }
    // When no copy is found, the folder text comes back unchanged, so callers still get a path to
    // look in.
    return folder;
}

bool installed_copy_at(const std::string& folder, upgrades::update::Game game, InstallRecord* record,
                       std::string* program)
{
    if (folder.empty())
        return false;
    // This runs the same search, then reads the record again to check and fill it, since the
    // search returns only a path.
    std::string files = installed_files_folder(folder, game);
    fs::path file = to_path(files) / qxkit::install_record_file;
    if (!is_regular(file))
        return false;
    InstallRecord read;
    if (!read_install_record(read_whole_file(file), read) || read.game != game_key(game))
        return false;
    std::string found = program_path(files, game);
    // An empty path from program_path is taken as no program, and then the copy does not count.
    if (found.empty())
        return false;
    if (record != nullptr)
        *record = read;
    if (program != nullptr)
        *program = found;
    return true;
}

bool check_game_folder(const std::string& folder, upgrades::update::Game game, std::string& reason)
{
    if (folder.empty()) {
        reason = "there is no folder for it";
        return false;
    }
    fs::path base = to_path(folder);
    std::error_code ec;
    fs::file_status status = fs::symlink_status(base, ec);
    // A folder that is missing, or whose state cannot be read, is accepted here.
    if (ec || !fs::exists(status))
        return true;
    if (!fs::is_directory(status)) {
        reason = folder + " is a file, not a folder";
        return false;
    }
    // An empty folder, or one holding only the player's data, may be used without any game-folder
    // record.
    if (holds_only_user_data(base))
        return true;
    bool ours = is_game_folder_of(base, game);
    // A record for another game is told apart from having no record at all, so that each case gets
    // its own reason.
    if (is_regular(base / qxkit::game_folder_record_file) && !ours) {
        reason = folder + " is another game's folder";
        return false;
    }
    if (!ours) {
        reason = folder + " holds files that are not this game's";
        return false;
    }
    bool here = installed_here(base, game);
    // An install record of any kind that does not name this game refuses the folder; a flat copy
    // of this game accepts it at once.
    if (anything_at(base / qxkit::install_record_file) && !here) {
        reason = folder + " holds another game the launcher installed";
        return false;
    }
    if (here)
        return true;
    std::string key = game_key(game);
    // The key sub-folder may hold only this game's installed copy.
    if (anything_at(base / key) && !installed_here(base / key, game)) {
        reason = folder + " holds " + key + ", which is not the launcher's (a copy installed another way)";
        return false;
    }
    // ".rebuild-gone" is a swap folder too: one the recovery could not empty yet is no stranger's.
    bool unreadable = false;
    // Any top-level name outside this list counts as a stranger's file. A listing that could not
    // finish refuses the folder too.
    std::string own = qxkit::list_own_files(folder, "",
                                            {"install", "music", "video", names::user_data, names::part_folder,
                                             names::old_folder, names::gone_folder, names::older_folder, key},
                                            &unreadable);
    if (unreadable) {
        reason = folder + " could not be read through";
        return false;
    }
    if (!own.empty()) {
        reason = folder + " holds " + own + ", which is not the launcher's (a copy installed another way)";
        return false;
    }
    return true;
}

bool holds_only_user_data(const fs::path& folder)
{
    std::error_code ec;
    // A missing or unreadable folder sets an error and is not taken as empty.
    bool empty = fs::is_empty(folder, ec);
    if (ec)
        return false;
    if (empty)
        return true;
    // A folder with entries passes only when it has a user-data folder and no other names of its
    // own.
    if (!fs::is_directory(folder / names::user_data, ec))
        return false;
    bool unreadable = false;
    std::string own = qxkit::list_own_files(text_of(folder), "", {names::user_data}, &unreadable);
    return !unreadable && own.empty();
}

} // namespace sdlfe::games
