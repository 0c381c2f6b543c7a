/*
 * Decides where installed games live and prepares those folders before any game file is written
 * into them. When FL3_GAMES_DIR is set, it supplies the games folder and each game's family
 * folder, and it turns off both the move of an older games folder and the recording of a family
 * folder. move_games_folder runs once at start and settles the games folder for the run.
 * take_game_folder and check_games_index write marker records into a folder only after they have
 * checked that it holds nothing foreign, so a folder with other files is refused rather than
 * claimed.
 */
#include "games/games_folder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/log_line.h"
#include "common/portable_mode.h"
#include "datafolder/family_record.h"
#include "datafolder/repoint.h"
#include "games/folder_names.h"
#include "games/game_folder.h"
#include "games/game_key.h"
#include "games/record_file.h"
#include "games/to_path.h"
#include "kit/folder_copy.h"
#include "kit/record_names.h"
#include "platform/environment.h"
#include "platform/file_ops.h"
#include "platform/known_folders.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace sdlfe::games {

namespace {

// When set, this variable's value replaces every computed place, and no folder is moved and no
// family folder is recorded.
const char* const games_dir_variable = "FL3_GAMES_DIR";

const char* const games_index_text =
    "# The Ferrolance 3 Vidarod launcher's games. Each folder is one game it installed.\n";

// The record's text, whose "game=" line holds the key of the game that owns the folder.
std::string game_folder_record_text(const std::string& key)
{
    return "# A game's folder, made by the Ferrolance 3 Vidarod launcher or the game's setup: its program and "
           "its game files.\ngame=" +
           key + "\n";
}

bool is_folder(const fs::path& path)
{
    std::error_code ec;
    // An error while checking counts as "not a folder", so an unreadable path is treated like a
    // missing one.
    return fs::is_directory(path, ec) && !ec;
}

} // namespace

std::string default_games_folder(bool hidden)
{
    if (std::optional<std::string> set = qxkit::env::get(games_dir_variable))
        return *set;
    if (hidden)
        return "";
    std::string local = qxkit::local_app_data();
    // An empty answer, when local application data cannot be found, leads the installers to fail
    // with "there is no games folder".
    return local.empty() ? "" : text_of(to_path(local) / "Ironmark" / "games");
}

std::string move_games_folder(const std::string& games_folder, const std::string& config_file)
{
    // A games folder chosen through the variable is never moved, and an empty one has nothing to
    // move to.
    if (games_folder.empty() || qxkit::env::get(games_dir_variable))
        return games_folder;
    fs::path target = to_path(games_folder);
    // The older folder is looked for two levels above the target: for a target X/Y/games,
    // parent_path twice gives X, and a fixed three-part path is joined onto X.
    std::string older = text_of(target.parent_path().parent_path() / "Pellucid" / "Ironmark" / "games");
    if (!is_folder(to_path(older)))
        return games_folder;
    qxkit::FolderMove move = qxkit::move_folder(older, games_folder, {});
    // After a move, paths in the config file that pointed under the older folder are repointed,
    // with the result ignored, and the emptied parents of the older folder are removed, two levels
    // as the argument asks.
    if (move.status == qxkit::FolderMove::moved) {
        (void)qxkit::data_folder::repoint_file(config_file, {{older, games_folder}});
        qxkit::remove_empty_folders(text_of(to_path(older).parent_path()), 2);
        std::printf("fl3: the games folder: %s moved to %s\n", older.c_str(), games_folder.c_str());
        return games_folder;
    }
    // If the move failed, the older folder stays in use for this run so the games in it stay
    // reachable. Any other status keeps the new place.
    if (move.status == qxkit::FolderMove::failed) {
        std::fprintf(stderr, "fl3: the games folder: %s; %s stays in use\n", move.message.c_str(), older.c_str());
        return older;
    }
    return games_folder;
}

std::string family_game_folder(upgrades::update::Game game, bool hidden, std::string* note)
{
    // The note is cleared first, so that no path below leaves a remark from an earlier call.
    if (note != nullptr)
        note->clear();
    std::string name = game_name(game);
    if (std::optional<std::string> set = qxkit::env::get(games_dir_variable))
        return text_of(to_path(*set) / name);
    if (hidden)
        return "";
    const PortableMode& portable = portable_mode();
    // In portable mode the game's folder sits beside the portable user data folder: user data
    // P/data gives P/<game name>.
    if (portable.active)
        return text_of(to_path(portable.user_data).parent_path() / name);
    std::string remark;
    std::string family = choose_family_folder(remark);
    if (note != nullptr)
        *note = remark;
    return family.empty() ? "" : text_of(to_path(family) / name);
}

void record_family_folder(const std::string& game_folder, bool hidden)
{
    // Nothing is recorded when the place came from the variable, when the mode is hidden, or when
    // the folder is not one of the family layout.
    if (hidden || qxkit::env::get(games_dir_variable) || game_folder.empty() || !is_family_folder(game_folder))
        return;
    std::string root = text_of(to_path(game_folder).parent_path());
    FamilyRecord record;
    // A record that already names this root is left as it is. A record that cannot be read counts
    // as different and is rewritten.
    if (read_family_record(record) && record.root == root)
        return;
    record = FamilyRecord{root, "user", "launcher", ""};
    std::string reason;
    if (write_family_record(record, reason))
        log_linef("games: the family folder recorded: %s", root.c_str());
    else
        log_linef("games: the family folder could not be recorded: %s", reason.c_str());
}

bool take_game_folder(const std::string& folder, upgrades::update::Game game, std::string& reason)
{
    if (folder.empty()) {
        reason = "there is no games folder";
        return false;
    }
    fs::path base = to_path(folder);
    std::string ignored;
    (void)qxkit::fileops::remove(text_of(base / names::game_folder_record_part), ignored);

    std::error_code ec;
    // An existing record decides on its own: this game's record succeeds with nothing written, and
    // another game's record is refused.
    if (fs::is_regular_file(base / qxkit::game_folder_record_file, ec)) {
        if (is_game_folder_of(base, game))
            return true;
        reason = folder + " is another game's folder: pick another";
        return false;
    }
    // An existing path with no record must be a folder holding only user data; a plain file at the
    // path is refused.
    if (fs::exists(base, ec) && (!is_folder(base) || !holds_only_user_data(base))) {
        reason = folder + " holds files that are not this game's: pick an empty folder";
        return false;
    }
    (void)qxkit::fileops::create_folder(folder, ignored);
    // The result of create_folder is ignored; the folder being there afterwards is the real test,
    // so a folder that already existed passes.
    if (!is_folder(base)) {
        reason = "the games folder " + folder + " could not be made";
        return false;
    }
    // The folder's record comes before the games index: a stop between the two leaves a folder
    // already claimed, never one that holds only an index and counts as nobody's.
    std::string failure;
    if (!write_record_file(base / qxkit::game_folder_record_file, game_folder_record_text(game_key(game)), failure)) {
        reason = folder + " could not be written to";
        return false;
    }
    // The index is written only when it is missing, so an existing index is never rewritten.
    if (!fs::exists(base / qxkit::games_folder_record_file, ec) &&
        !write_text_file(base / qxkit::games_folder_record_file, games_index_text)) {
        reason = "the games folder " + folder + " could not be written to";
        return false;
    }
    return true;
}

bool check_games_index(const std::string& folder, std::string& reason)
{
    if (folder.empty()) {
        reason = "there is no games folder";
        return false;
    }
    fs::path base = to_path(folder);
    std::string ignored;
    (void)qxkit::fileops::create_folder(folder, ignored);
    std::error_code ec;
    // An existing index passes on its own, with the folder's contents left unchecked.
    if (fs::exists(base / qxkit::games_folder_record_file, ec))
        return true;
    if (is_folder(base)) {
        if (!holds_only_user_data(base)) {
            reason = folder + " holds files that are not the launcher's: move them and try again";
            return false;
        }
        // Only the index's existence is ever looked at, so a plain write serves.
        if (!write_text_file(base / qxkit::games_folder_record_file, games_index_text)) {
            reason = "the games folder " + folder + " could not be written to";
            return false;
        }
        return true;
    }
    // This is reached only when the path still is not a folder after the attempt to create it.
    reason = "the games folder " + folder + " could not be made";
    return false;
}

} // namespace sdlfe::games
