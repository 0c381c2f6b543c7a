#include "games/retire.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/join_comma.h"
#include "common/log_line.h"
#include "datafolder/family_record.h"
#include "games/aside_copy.h"
#include "games/carry_over.h"
#include "games/folder_names.h"
#include "games/game_folder.h"
#include "games/game_key.h"
#include "games/program_file.h"
#include "games/staging.h"
#include "games/status_query.h"
#include "games/swap_names.h"
#include "games/to_path.h"
#include "kit/record_names.h"
#include "kit/relative_path.h"
#include "platform/file_ops.h"

namespace fs = std::filesystem;

namespace sdlfe::games {

namespace {

// The older folder and the new one are the same place, or one lies inside the other: deleting the
// older would delete the new copy or part of it. The swap's ".rebuild-older" is the one folder
// inside the new copy's that is no part of it.
bool overlaps(const fs::path& older, const fs::path& new_folder)
{
    if (older == new_folder / names::older_folder)
        return false;
    std::string a = text_of(older);
    std::string b = text_of(new_folder);
    return same_place(older, new_folder) || qxkit::is_inside(a, b) || qxkit::is_inside(b, a);
}

// An older games folder left with nothing but its own marks goes too.
void remove_older_games_folder(const fs::path& parent, const fs::path& new_folder)
{
    std::error_code ec;
    if (same_place(parent, new_folder) || !fs::is_regular_file(parent / qxkit::games_folder_record_file, ec) ||
        fs::exists(parent / qxkit::game_folder_record_file, ec))
        return;
    fs::directory_iterator it(parent, ec);
    if (ec)
        return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return;
        std::string name = it->path().filename().string();
        if (name != qxkit::games_folder_record_file && name != ".DS_Store")
            return;
    }
    std::string ignored;
    (void)qxkit::fileops::remove(text_of(parent / qxkit::games_folder_record_file), ignored);
    (void)qxkit::fileops::remove(text_of(parent / ".DS_Store"), ignored);
    (void)qxkit::fileops::remove(text_of(parent), ignored);
    if (nothing_at(parent))
        log_linef("games: the older games folder %s, empty now, removed", text_of(parent).c_str());
}

} // namespace

OlderCopy retire_older_copy(const std::string& new_folder, upgrades::update::Game game, const std::string& older_folder,
                            const RepointFolder& repoint)
{
    OlderCopy result;
    std::string key = game_key(game);
    fs::path fresh = to_path(new_folder);
    fs::path older = to_path(older_folder);

    if (!older_folder.empty() && !installed_here(older, game) && older.parent_path() == fresh &&
        installed_here(fresh / names::older_folder, game))
        older = fresh / names::older_folder;
    std::string older_text = text_of(older);
    std::string stays = ": the older one at " + older_text + " stays";

    if (older_folder.empty() || !installed_here(older, game)) {
        result.message = "no older copy of the launcher's to remove";
        return result;
    }
    if (overlaps(older, fresh)) {
        result.message = "the older copy at " + older_text + " is, holds or lies in the new one's folder " +
                         new_folder + ": it stays";
        return result;
    }
    if (!installed_here(fresh, game)) {
        result.message = "the new copy is not in " + new_folder + stays;
        return result;
    }

    StatusAnswer status;
    std::string error;
    if (!query_status(program_path(new_folder, game), status, {}, 20, &error)) {
        result.message = "the new copy did not answer its status (" + error + ")" + stays;
        return result;
    }
    std::string expected = program_id(game);
    bool right = expected.empty() ? status.game != "ferro3" && status.game != "ferro3-jf" : status.game == expected;
    if (!right) {
        result.message = "the new copy's status names " + status.game + stays;
        return result;
    }
    if (status.files_state != files_ready) {
        result.message = "the new copy's files are " + files_state_name(status.files_state) + stays;
        return result;
    }

    std::string older_stays = ": the older copy at " + older_text + " stays";
    // Where the older copy has an "install", the new copy holds a checked copy of it once the loop
    // below is through, whichever run copied it: the settings are re-pointed at every try, since a
    // run whose re-pointing failed copied it already and the next finds nothing left to copy.
    bool install_held = false;
    const std::string older_install = text_of(older / "install");
    const std::string new_install = text_of(fresh / "install");
    std::vector<fs::path> own;
    if (!copy_top_names(own, older, fresh, error)) {
        result.message = error + older_stays;
        return result;
    }
    for (const fs::path& name : own) {
        if (!can_carry(older / name))
            continue;
        if (nothing_at(fresh / name)) {
            std::string reason;
            if (!copy_checked(older / name, fresh / name, reason)) {
                result.message = "its " + name.string() + " could not be copied into " + new_folder + " (" + reason +
                                 ")" + older_stays;
                return result;
            }
            log_linef("games: %s: %s copied into %s and checked", key.c_str(), text_of(older / name).c_str(),
                      new_folder.c_str());
            result.carried.push_back(name.string());
            if (name == "install") {
                result.older_install = older_install;
                result.new_install = new_install;
            }
        } else {
            TreeDigests held;
            TreeDigests there;
            if (!read_tree(older / name, held, error) || !read_tree(fresh / name, there, error)) {
                result.message = text_of(fresh / name) + " could not be compared with the older copy's (" + error +
                                 ")" + older_stays + ", with its " + name.string();
                return result;
            }
            if (held != there) {
                result.message = text_of(fresh / name) + " is there already and differs from the older copy's" +
                                 older_stays + ", with its " + name.string();
                return result;
            }
        }
        install_held = install_held || name == "install";
    }

    // What was carried is on the new copy's disk before anything of the older copy moves, and before
    // the settings name it: where they lie on different drives, nothing else orders one disk's
    // writes after the other's.
    if (!qxkit::fileops::sync_file_system(new_folder, error)) {
        result.message =
            "the new copy in " + new_folder + " could not be flushed to disk (" + error + ")" + older_stays;
        return result;
    }

    // Settings that still name the older "install" would send the game to files about to go, and
    // nothing re-points them later.
    if (install_held && repoint && !repoint(older_install, new_install)) {
        result.message =
            "the settings naming " + older_install + " could not be re-pointed to " + new_install + older_stays;
        return result;
    }

    fs::path aside = older.parent_path() / names::aside_of(older.filename().string());
    finish_marked_aside(aside);
    if (!clear_marked_folder(aside, qxkit::install_record_file, error)) {
        result.message = error + older_stays;
        return result;
    }
    if (move_aside_and_delete(older, aside, error) == AsideEnd::not_moved) {
        result.message = "the older copy at " + older_text + " could not be moved aside (" + error + ")";
        return result;
    }
    result.removed = true;
    remove_older_games_folder(older.parent_path(), fresh);

    result.message =
        "the older copy at " + older_text + " removed (the new one in " + new_folder + " answered, its files ready";
    result.message +=
        result.carried.empty() ? ")" : "; carried over and checked first: " + join_comma(result.carried) + ")";
    return result;
}

} // namespace sdlfe::games
