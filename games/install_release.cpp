/*
 * Downloads a game's release file, checks it, unpacks it into a staging folder, and places it.
 * With own_folder the base is the game's own folder: staging is its part folder and the copy is
 * swapped in. Otherwise the base is the games folder: staging is its incoming folder and the copy
 * is carried over. on_exit guards remove the zip, the emptied download folder, and the staging
 * folder on every early return, and a guard is dismissed once the work it protects is kept.
 * check_releases asks the release homes and judges the answers against the installed version.
 */
#include "games/install_release.h"

#include <filesystem>

#include "common/on_exit.h"
#include "common/settings.h"
#include "games/carry_over.h"
#include "games/download_folders.h"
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
#include "kit/record_names.h"
#include "net/download_texts.h"
#include "net/release_homes.h"
#include "net/verified_download.h"
#include "net/versions.h"
#include "platform/environment.h"
#include "platform/file_ops.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace sdlfe::games {

namespace {

const char* const games_api_variable = "FL3_GAMES_API";

void clear_staging(const fs::path& staging)
{
    std::string ignored;
    (void)clear_marked_folder(staging, qxkit::staging_marker_file, ignored);
}

// Unpacks the downloaded zip into an emptied staging folder, taking the files' digests for the
// file list as they are written. The zip is gone afterwards either way; the staging folder is
// cleared again when the unpacking fails.
bool unpack_release(const std::string& zip, const fs::path& staging, qxkit::KnownDigests& unpacked, std::string& reason)
{
    // The zip is removed on every return from here, success included.
    auto drop_zip = on_exit([&] { remove_quietly(zip); });
    if (!clear_marked_folder(staging, qxkit::staging_marker_file, reason))
        return false;
    // This guard is dismissed only when unpacking succeeds, so a failed unpack leaves the staging
    // folder cleared.
    auto drop_staging = on_exit([&] { clear_staging(staging); });
    if (!unpack_zip(zip, staging, {}, reason, &unpacked))
        return false;
    drop_staging.dismiss();
    return true;
}

// `done` is taken by value, so the game already set stays in the answer.
Done failed(Done done, const std::string& reason)
{
    done.ok = false;
    done.text = "Nothing was installed: " + reason + ".";
    return done;
}

} // namespace

Done install_release(const std::string& folder, upgrades::update::Game game, const upgrades::update::Release& release,
                     const InstallProgress& progress, const Meter* meter, bool own_folder)
{
    Done done;
    done.game = game;
    std::string name = game_name(game);
    std::string version = upgrades::update::tag_version(release.tag);
    std::string reason;

    fs::path base = to_path(folder);
    // An interrupted swap is recovered before the folder is checked. A folder already marked as
    // this game's is not claimed again.
    if (own_folder) {
        recover_swap(base, game);
        if (!check_game_folder(folder, game, reason))
            return failed(done, reason);
        if (!is_game_folder_of(base, game) && !take_game_folder(folder, game, reason))
            return failed(done, reason);
    } else if (!check_games_index(folder, reason)) {
        return failed(done, reason);
    }

    const upgrades::update::Asset* asset = upgrades::update::game_asset(game, release, judged_platform);
    // This return has no "Nothing was installed" prefix, and `ok` stays false.
    if (asset == nullptr) {
        done.text = "This release of " + name + " has no file for this computer.";
        return done;
    }

    std::string download_folder;
    // If no temporary folder is available, a path relative to the working folder is used.
    if (!temporary_folder(games_download_folder_name, download_folder, reason))
        download_folder = games_download_folder_name; // relative to the working folder, as a last resort
    fs::path downloads = to_path(download_folder);
    std::string ignored;
    (void)qxkit::fileops::create_folder(text_of(downloads), ignored);
    // The download folder is removed on return only when it is empty.
    auto remove_downloads = on_exit([&] { remove_folder_if_empty(downloads); });
    std::string zip = text_of(downloads / asset->name);

    // Download progress fills 0 to 0.8 of the bar: half downloaded reports 0.4, and installing is
    // announced at 0.85. The meter gets "checking" during the check phase and the byte count
    // otherwise.
    auto on_download = [&](double fraction, std::uint64_t bytes, bool checking) {
        if (meter != nullptr) {
            if (checking && meter->checking)
                meter->checking();
            else if (!checking && meter->bytes_received)
                meter->bytes_received(bytes);
        }
        if (!progress)
            return true;
        return progress(fraction * 0.8,
                        checking ? std::string("Checking the download") : "Downloading " + name + " " + version);
    };
    VerifiedDownload fetched = download_verified(release, *asset, zip, on_download,
                                                 qxkit::env::get(games_api_variable).has_value(), "games download");
    // The meter is told "checking" once more after the download, whatever the outcome.
    if (meter != nullptr && meter->checking)
        meter->checking();
    if (fetched.kind == VerifiedDownload::canceled) {
        done.canceled = true;
        done.text = "The download was canceled. Nothing was installed.";
        return done;
    }
    if (fetched.kind != VerifiedDownload::ok) {
        done.text = download_outcome_text(fetched, asset->name);
        return done;
    }

    // With own_folder: staging is base/part and the target is the base. Otherwise: staging is
    // base/incoming and the target is base/<key>.
    fs::path staging = base / (own_folder ? names::part_folder : names::incoming_folder);
    fs::path target = own_folder ? base : base / game_key(game);
    if (progress)
        (void)progress(0.85, "Installing " + name + " " + version);
    qxkit::KnownDigests unpacked;
    if (!unpack_release(zip, staging, unpacked, reason))
        return failed(done, reason);
    // From here any return clears the staging folder until the copy has been placed.
    auto drop_staging = on_exit([&] { clear_staging(staging); });

    std::string program = program_path(text_of(staging), game);
    if (program.empty()) {
        done.text = asset->name + " does not hold " + name + "'s program, so nothing was installed.";
        return done;
    }
    settle_portable_note(program, target);
    write_file_list(staging, &unpacked);

    // The record keeps the release tag as published rather than the trimmed version, along with
    // the digest that the verified download produced.
    InstallRecord record{game_key(game), release.tag, asset->name, fetched.sha256, "github"};
    fs::path record_file = staging / qxkit::install_record_file;
    if (!write_text_file(record_file, install_record_text(record)))
        return failed(done, text_of(record_file) + " could not be written to");

    bool placed = own_folder ? swap_in(base, game, reason) : carry_over(folder, game, staging, reason);
    if (!placed)
        return failed(done, reason);
    drop_staging.dismiss();

    done.ok = true;
    done.from_first_home = fetched.from_first_home;
    // Both ways of placing are looked up through installed_files_folder for the program's path.
    done.program = program_path(installed_files_folder(folder, game), game);
    done.text = name + " " + version + " is installed.";
    return done;
}

upgrades::update::GameCheck check_releases(upgrades::update::Game game, const std::string& installed)
{
    const upgrades::update::GameNames& texts = upgrades::update::game_names(game);
    std::string label = std::string("games: ") + texts.key;
    std::optional<std::string> api = qxkit::env::get(games_api_variable);
    // The homes come from the override address (null when the variable is unset), the game's
    // repository, and the releases count setting.
    std::vector<upgrades::update::Home> homes =
        update_homes(api ? api->c_str() : nullptr, texts.repo, static_cast<int>(setting(setting_index::releases_count)),
                     upgrades::update::homes());
    std::vector<upgrades::update::Answer> answers =
        ask_homes(homes, static_cast<int>(setting(setting_index::releases_seconds)), api.has_value(), label);
    return upgrades::update::judge_game(game, installed, answers, judged_platform);
}

} // namespace sdlfe::games
