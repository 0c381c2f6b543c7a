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

    if (marked(old)) {
        if (!installed_here(folder, game)) {
            std::string reason;
            if (put_back_aside(folder, reason))
                log_linef("games: %s: a stopped swap in %s put back as it was", key.c_str(), text_of(folder).c_str());
            else
                log_linef("games: %s: a stopped swap in %s could not all be put back yet (%s)", key.c_str(),
                          text_of(folder).c_str(), reason.c_str());
        } else {
            // The folder holds a whole copy with its record: what is aside is left over.
            (void)remove_marked_folder(old);
        }
    } else {
        drop_empty_folder(old);
    }

    if (marked(part))
        (void)remove_marked_folder(part);
    else
        drop_empty_folder(part);

    if (marked(gone)) {
        if (!remove_marked_folder(gone))
            log_linef("games: %s: %s could not all go yet (a program of it still running?)", key.c_str(),
                      text_of(gone).c_str());
    } else {
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(gone, ec)) && !ec && is_game_folder_of(folder, game))
            (void)qxkit::fileops::remove_tree(text_of(gone), ignored);
        else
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
