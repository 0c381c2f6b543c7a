/*
 * Checks a picked release zip against a SHA256SUMS file beside it, and installs it. install_file
 * unpacks the zip into the games folder's incoming staging folder and finds the game by looking
 * for each game's program there. It then writes the file list and the install record into the
 * staging folder. The copy is placed in one of two ways: swapped into the folder recorded for the
 * game, or carried over into the games folder. After unpacking starts, every failure clears the
 * staging folder through fail_file_install.
 */
#include "games/install_file.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/log_line.h"
#include "common/sha256.h"
#include "games/carry_over.h"
#include "games/folder_names.h"
#include "games/game_folder.h"
#include "games/game_key.h"
#include "games/games_folder.h"
#include "games/install_record.h"
#include "games/install_steps.h"
#include "games/program_file.h"
#include "games/recovery.h"
#include "games/staging.h"
#include "games/swap.h"
#include "games/swap_names.h"
#include "games/to_path.h"
#include "kit/folder_copy.h"
#include "kit/record_names.h"
#include "net/sums.h"
#include "net/versions.h"
#include "platform/file_ops.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace sdlfe::games {

namespace {

// Only '/' counts as a separator, and a path without one is its own file name.
std::string file_name_of(const std::string& path)
{
    std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

FileCheck check_picked_zip(const std::string& zip)
{
    FileCheck check;
    std::string name = file_name_of(zip);
    // The digest is taken first, so the result carries it even when the verdict stays "unchecked"
    // through either of the two early returns.
    check.digest = sha256_file(zip);
    fs::path sums = to_path(zip).parent_path() / "SHA256SUMS";
    std::error_code ec;
    if (!fs::is_regular_file(sums, ec)) {
        check.text = "It can't be checked: put the SHA256SUMS file from the same release page beside it.";
        return check;
    }
    // The digest listed for this file name, or empty when the sums file has no line for it.
    std::string line = upgrades::update::sums_digest(read_whole_file(sums), name);
    if (line.empty()) {
        check.text = "It is not a file of this release, so it can't be checked.";
        return check;
    }
    bool same = line == check.digest;
    check.verdict = same ? FileCheck::matches : FileCheck::differs;
    log_linef("games: %s %s its SHA256SUMS line (%s)", name.c_str(), same ? "matches" : "does not match",
              check.digest.c_str());
    check.text = same ? name + " checked: it is the release's file."
                      : "That file arrived damaged, or is not this release's file. Nothing was installed.";
    return check;
}

// The text is put into `done`, and `result` gets a copy, so that callers and the lambda can return
// it directly.
void fail_file_install(const fs::path& staging, Done& done, Done& result, const std::string& text)
{
    std::string ignored;
    (void)clear_marked_folder(staging, qxkit::staging_marker_file, ignored);
    done.text = text;
    result = done;
}

Done install_file(const std::string& games_folder, const FolderOfGame& folder_of, const std::string& zip,
                  const std::string& sha256, const InstallProgress& progress)
{
    Done done;
    Done result;
    std::string name_of_zip = file_name_of(zip);
    std::string reason;
    std::error_code ec;
    // These early failures come before the staging folder is touched, so they return without
    // clearing anything.
    if (!fs::is_regular_file(to_path(zip), ec)) {
        done.text = name_of_zip + " is not there.";
        return done;
    }
    if (!check_games_index(games_folder, reason)) {
        done.text = "Nothing was installed: " + reason + ".";
        return done;
    }
    fs::path games = to_path(games_folder);
    fs::path staging = games / names::incoming_folder;
    // The staging folder is emptied before unpacking, so files left by an earlier install never
    // mix with this zip's files.
    if (!clear_marked_folder(staging, qxkit::staging_marker_file, reason)) {
        done.text = "Nothing was installed: " + reason + ".";
        return done;
    }
    auto fail = [&](const std::string& why) {
        fail_file_install(staging, done, result, "Nothing was installed: " + why + ".");
        return result;
    };

    // The answer to this first report is ignored. During unpacking the fraction is mapped into 0.1
    // to 0.9: half unpacked reports 0.1 + 0.8 × 0.5 = 0.5, and a false answer stops the unpacking.
    if (progress)
        (void)progress(0.1, "Unpacking " + name_of_zip);
    auto on_unpack = [&](double fraction, const std::string& text) {
        return progress ? progress(0.1 + 0.8 * fraction, text) : true;
    };
    qxkit::KnownDigests unpacked;
    if (!unpack_zip(zip, staging, on_unpack, reason, &unpacked))
        return fail(reason);

    std::vector<upgrades::update::Game> found;
    // Every game is tried. Finding no program refuses the zip, and so does finding more than one.
    for (int i = 0; i < upgrades::update::game_count(); ++i) {
        upgrades::update::Game one = upgrades::update::as_game(i);
        if (!program_path(text_of(staging), one).empty())
            found.push_back(one);
    }
    if (found.empty()) {
        fail_file_install(staging, done, result,
                          name_of_zip + " holds none of the games (fl3, fl3jf or fl1), so nothing was installed.");
        return result;
    }
    if (found.size() > 1) {
        fail_file_install(staging, done, result,
                          name_of_zip + " holds more than one game (the full package): pick one game's own download.");
        return result;
    }
    upgrades::update::Game game = found.front();
    done.game = game;
    std::string name = game_name(game);

    std::string program = program_path(text_of(staging), game);
    std::string recorded = folder_of ? folder_of(game) : "";
    // The copy goes to the recorded folder when there is one, else to the game's key under the
    // games folder.
    fs::path target = recorded.empty() ? games / game_key(game) : to_path(recorded);
    settle_portable_note(program, target);
    std::string version = program_version_stamp(program);
    // A program with no stamp gets "unknown", which is written into the record and left out of the
    // final sentence.
    if (version.empty())
        version = "unknown";
    write_file_list(staging, &unpacked);

    InstallRecord record{game_key(game), version, name_of_zip, sha256, "file"};
    fs::path record_file = staging / qxkit::install_record_file;
    if (!write_text_file(record_file, install_record_text(record)))
        return fail(text_of(record_file) + " could not be written to");

    bool in_recorded = false;
    if (!recorded.empty()) {
        fs::path folder = to_path(recorded);
        recover_swap(folder, game);
        std::string refused;
        // A recorded folder that is refused is passed over only when a copy is already installed
        // in the games folder; the update then goes there, and this is logged.
        if (!check_game_folder(recorded, game, refused)) {
            if (!installed_copy_at(games_folder, game))
                return fail(refused);
            log_linef("games: %s: %s, so the update stays in %s", game_key(game).c_str(), refused.c_str(),
                      games_folder.c_str());
        } else {
            if (!is_game_folder_of(folder, game) && !take_game_folder(recorded, game, reason))
                return fail(reason);
            fs::path part = folder / names::part_folder;
            std::string failure;
            // Renaming is tried first. When it fails, as it can across volumes, the staging folder
            // is copied, and the staging folder left behind is cleared at the end.
            if (!qxkit::fileops::rename(text_of(staging), text_of(part), failure)) {
                qxkit::CopyResult copied = qxkit::copy_folder(text_of(staging), text_of(part), {}, {});
                if (!copied.ok)
                    return fail(copied.no_space ? "there is not room for it in " + recorded : copied.error);
            }
            // A failed swap clears the part folder, and fail then clears the staging folder.
            if (!swap_in(folder, game, reason)) {
                std::string ignored;
                (void)clear_marked_folder(part, qxkit::staging_marker_file, ignored);
                return fail(reason);
            }
            in_recorded = true;
        }
    }
    if (!in_recorded && !carry_over(games_folder, game, staging, reason))
        return fail(reason);

    std::string ignored;
    (void)clear_marked_folder(staging, qxkit::staging_marker_file, ignored);
    done.ok = true;
    // The program path points to wherever the copy ended up: the recorded folder, or the installed
    // files in the games folder.
    done.program = program_path(in_recorded ? recorded : installed_files_folder(games_folder, game), game);
    done.text = name + (version == "unknown" ? "" : " " + upgrades::update::tag_version(version)) +
                " is installed from " + name_of_zip + ".";
    return done;
}

std::string folder_for_pick(const std::string& folder, upgrades::update::Game game)
{
    fs::path path = to_path(folder);
    std::error_code ec;
    bool there = fs::exists(path, ec);
    if (ec || !there)
        return folder;
    // A missing path, an empty folder, or a folder already recorded as this game's is used as
    // picked. Anything else, a plain file included, gets a sub-folder: a picked D with other files
    // in it gives D/<game name>.
    if (fs::is_directory(path, ec) && fs::is_empty(path, ec) && !ec)
        return folder;
    if (fs::is_regular_file(path / qxkit::game_folder_record_file, ec) && is_game_folder_of(path, game))
        return folder;
    return text_of(path / game_name(game));
}

} // namespace sdlfe::games
