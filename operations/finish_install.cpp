// The end of an install or update (job kind 8) and of a picked file's check (job kind 9): the
// status line, the usage count, the new copy recorded, the original game files of a first
// install, then UPDATE ALL or the install queue goes on.
#include <memory>
#include <utility>

#include "catalog/kept_entries.h"
#include "catalog/run_games.h"
#include "common/config.h"
#include "common/log_line.h"
#include "games/game_folder.h"
#include "games/games_folder.h"
#include "games/program_file.h"
#include "games/retire.h"
#include "launcher/launcher.h"
#include "net/versions.h"
#include "platform/environment.h"

namespace sdlfe {

namespace {

const char* key_of(int game) { return upgrades::update::game_names(upgrades::update::as_game(game)).key; }

} // namespace

void Launcher::finish_install(const own::Result& result)
{
    status_line = result.message;
    status_good = result.ok || result.cancelled;
    screen = screen_main;
    const std::shared_ptr<games::Done> done = install_done;
    const int game = done ? static_cast<int>(done->game) : -1;
    if (result.ok) {
        refetch_catalog("an install or update");
        if (done && game == original_game && !pending_count.to.empty() &&
            (pending_count.kind == "install" || pending_count.kind == "update"))
            send_counts({pending_count.kind, key_of(game), upgrades::update::tag_version(pending_count.from),
                         upgrades::update::tag_version(pending_count.to), "launcher",
                         done->from_first_home ? "github" : "mirror"});
    }
    const std::string count_kind = std::exchange(pending_count, PendingCount{}).kind;
    if (std::exchange(self_updating, false) && done) {
        // The linked copy's own program updated itself: what it is now is found by looking again.
        locate_game(game, true);
        rebuild_items();
    } else {
        if (result.ok && done) {
            const bool first = !launcher_copy[game] && game == original_game;
            take_installed_game(*done);
            if (count_kind == "file")
                send_counts({"install", key_of(game), "", upgrades::update::tag_version(installed_version(game)),
                             "launcher", "none"});
            // The original game files come next; the queue and an UPDATE ALL entry wait for the end
            // of that job, so only a job that really started may keep them waiting.
            if (first && get_original(game) && work)
                return;
        }
        rebuild_items();
    }
    if (update_all.mode == 2 && update_all.running_entry >= 0) {
        end_update_all_entry(result.ok, result.cancelled, result.message);
        return;
    }
    if (!result.ok)
        install_queue.clear();
    run_install_queue();
}

void Launcher::take_installed_game(const games::Done& done)
{
    const int g = static_cast<int>(done.game);
    const upgrades::update::Game game = done.game;
    const std::string key = key_of(g);
    if (g >= 0 && g < game_slots) {
        marks.original_tried[g] = false;
        files_failure[g].clear();
    }

    std::string& configured = games_dir.configured[g];
    if (g == original_game && where_to.game == g && !where_to.folder.empty()) {
        configured = where_to.folder;
        (void)set_config_value(options.write_dir, "games_" + key, configured);
    } else if (original_game == -1 && !configured.empty()) {
        // An install from a file went where the launcher chose; the old choice no longer holds.
        configured.clear();
        (void)set_config_value(options.write_dir, "games_" + key, "");
    }
    where_to.game = -1;

    const std::string folder = games_folder(g);
    std::string program;
    launcher_copy[g] = games::installed_copy_at(folder, game, &copies[g].record, &program);
    if (launcher_copy[g])
        keep_catalog_entry(catalog_cache, key);
    if (!done.older.message.empty())
        log_linef("games: %s: %s", key.c_str(), done.older.message.c_str());

    if (launcher_copy[g] && games::installed_files_folder(folder, game) == folder) {
        games::record_family_folder(folder, options.hidden);
        if (original_game == -1) {
            const std::string older = games::installed_files_folder(games_dir.folder, game);
            if (configured.empty() && older != games_dir.folder) {
                const games::OlderCopy retired = games::retire_older_copy(folder, game, older, repoint(g));
                log_linef("games: %s: %s", key.c_str(), retired.message.c_str());
            }
        }
    }

    if (copies[g].kind == copy_given) {
        status_line += " This package's own copy beside the launcher is still the one PLAY starts.";
    } else if (launcher_copy[g]) {
        game_program(g) = program;
        copies[g].kind = copy_installed;
        if (g == 2) {
            fl1_game.known = !program.empty();
            if (!program.empty()) {
                fl1_game.program = program;
                log_linef("Ferrolance 1 at %s", program.c_str());
                ask_status(g);
            }
            program_stamps[2] = games::program_version_stamp(program);
        } else if (g == 1) {
            program_stamps[1] = games::program_version_stamp(program);
            locate_expansion();
            note_expansion_lacks();
        } else if (g == 0) {
            program_stamps[0] = games::program_version_stamp(program);
        } else {
            ask_status(g);
        }
    }

    upgrades::update::GameCheck& check = game_checks[g];
    // The card must not offer the release that was just installed.
    if (check.verdict == upgrades::update::GameCheck::offered && launcher_copy[g] &&
        upgrades::update::compare_tags(check.release.tag, copies[g].record.tag) < 1)
        check.verdict = upgrades::update::GameCheck::newest;
    log_linef("games: %s now %s at %s", key.c_str(), copies[g].record.tag.c_str(), game_program(g).c_str());
}

void Launcher::finish_file_check(const own::Result&)
{
    const games::FileCheck check = file_check ? *file_check : games::FileCheck{};
    if (check.verdict == games::FileCheck::differs) {
        status_line = check.text;
        status_good = false;
        screen = screen_main;
        rebuild_items();
        return;
    }
    if (check.verdict == games::FileCheck::matches) {
        install_file_go();
        return;
    }
    status_line.clear();
    confirm_words = check.text + " Install it anyway? Only install a file from someone you trust.";
    confirm_kind = confirm_file_failed;
    screen = screen_confirm;
    rebuild_items();
    if (qxkit::env::get("FL3_LAUNCHER_INSTALL_ANYWAY"))
        activate(131);
}

} // namespace sdlfe
