#include "games/recovery.h"

#include <system_error>

#include "common/log_line.h"
#include "games/folder_names.h"
#include "games/game_folder.h"
#include "games/game_key.h"
#include "games/swap_aside.h"
#include "games/swap_names.h"
#include "games/to_path.h"
#include "kit/record_names.h"
#include "platform/file_ops.h"

namespace fs = std::filesystem;

namespace sdlfe::games {

namespace {

bool marked(const fs::path& folder)
{
    std::error_code ec;
    return fs::is_regular_file(folder / qxkit::staging_marker_file, ec);
}

// A folder the launcher keeps for the game: its own game folder, or its copy in the games folder
// (the sub-folder named by its key in a folder marked as the games folder).
bool launchers_folder(const fs::path& folder, upgrades::update::Game game)
{
    if (is_game_folder_of(folder, game))
        return true;
    std::error_code ec;
    return folder.filename() == game_key(game) &&
           fs::is_regular_file(folder.parent_path() / qxkit::games_folder_record_file, ec);
}

} // namespace

void recover_swap(const fs::path& folder, upgrades::update::Game game)
{
    std::string key = game_key(game);
    fs::path old = folder / names::old_folder;
    fs::path part = folder / names::part_folder;
    fs::path gone = folder / names::gone_folder;

    // A claim of the folder that stopped before its record was renamed into place.
    std::string ignored;
    (void)qxkit::fileops::remove(text_of(folder / names::game_folder_record_part), ignored);

    // Folders of these names without the marker are the launcher's only in a folder it keeps for
    // the game, where an empty one is a stop between making a folder and marking it, or between
    // removing its marker and it. Anywhere else they may be someone else's: only marked ones go.
    const bool ours = launchers_folder(folder, game);

    if (marked(old)) {
        if (!installed_here(folder, game)) {
            std::string reason;
            if (put_back_aside(folder, reason))
                log_linef("games: %s: a stopped swap in %s put back as it was", key.c_str(), text_of(folder).c_str());
            else
                log_linef("games: %s: a stopped swap in %s could not all be put back yet (%s)", key.c_str(),
                          text_of(folder).c_str(), reason.c_str());
        } else {
            // The folder holds a whole copy with its record: what is aside is left over, and goes
            // once the copy's names are surely on the disk (a swap whose last flush failed left
            // that unsure).
            std::string failure;
            if (qxkit::fileops::sync_file_system(text_of(folder), failure))
                (void)remove_marked_folder(old);
            else
                log_linef("games: %s: %s stays: the copy in %s cannot be flushed to disk (%s)", key.c_str(),
                          text_of(old).c_str(), text_of(folder).c_str(), failure.c_str());
        }
    } else if (ours) {
        drop_empty_folder(old);
    }

    if (marked(part))
        (void)remove_marked_folder(part);
    else if (ours)
        drop_empty_folder(part);

    if (marked(gone)) {
        if (!remove_marked_folder(gone))
            log_linef("games: %s: %s could not all go yet (a program of it still running?)", key.c_str(),
                      text_of(gone).c_str());
    } else if (is_game_folder_of(folder, game)) {
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(gone, ec)) && !ec)
            (void)qxkit::fileops::remove_tree(text_of(gone), ignored);
    } else if (ours) {
        drop_empty_folder(gone);
    }
}

void recover_game_folder(const std::string& folder, upgrades::update::Game game)
{
    if (folder.empty())
        return;
    fs::path path = to_path(folder);
    std::error_code ec;
    if (fs::is_directory(path, ec) && is_game_folder_of(path, game))
        recover_swap(path, game);
}

} // namespace sdlfe::games
