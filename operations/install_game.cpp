// A game's DOWNLOAD or UPDATE: the checks before it, the folder it goes into, the job meter's plan
// and the job itself (job kind 8), which installs the offered release or asks a linked copy's own
// program to update itself.
#include <memory>

#include "catalog/run_games.h"
#include "common/log_line.h"
#include "games/game_folder.h"
#include "launcher/launcher.h"
#include "net/game_verdict.h"
#include "operations/download_plans.h"
#include "operations/install_job.h"
#include "operations/original_steps.h"
#include "screens/progress_texts.h"

namespace sdlfe {

namespace {

bool offered(const upgrades::update::GameCheck& check) { return check.verdict == upgrades::update::GameCheck::offered; }

} // namespace

void Launcher::install_or_update(int game)
{
    // A game out of range, without an offered release, or with a job running does nothing.
    if (game < 0 || game >= upgrades::update::game_count() || !offered(game_checks[game]) || !job_slot_free())
        return;
    const bool installed = !game_program(game).empty();
    // For a game that is not installed, check_needs can stop the press before the player is asked
    // for a folder.
    if (!installed && check_needs(game, false))
        return;
    if (installed)
        install_game_now(game);
    else
        ask_where_to(game);
}

StepPlan Launcher::release_step(int game, const std::string& label)
{
    const upgrades::update::Game which = upgrades::update::as_game(game);
    const upgrades::update::Asset* asset = upgrades::update::game_asset(
        upgrades::update::catalog_game(which), game_checks[game].release, game_checks[game].platform);
    // A release with no matching asset plans 0 bytes.
    return StepPlan{std::string("game:") + upgrades::update::game_names(which).key, label,
                    asset != nullptr ? asset->size : 0, false};
}

void Launcher::log_download_plan(const std::string& title, const std::vector<StepPlan>& plan)
{
    // This replaces any earlier meter and clears the job's log before the plan's total is logged.
    job_meter = make_staged_progress(title, plan);
    job_log = JobLog{};
    log_linef("job: %s: %s (%s in all)", title.c_str(), plan_text(plan).c_str(),
              size_text(job_meter->bytes_total()).c_str());
}

void Launcher::install_game_now(int game)
{
    if (game < 0 || game >= upgrades::update::game_count() || !offered(game_checks[game]) || !job_slot_free())
        return;
    const upgrades::update::Game which = upgrades::update::as_game(game);
    const upgrades::update::GameNames& names = upgrades::update::game_names(which);
    const std::string key = names.key;
    // A running game is not touched; the update is deferred until it closes.
    if (running[game].process) {
        deferred_update[game] = true;
        status_line = std::string(names.name) + " updates when it closes.";
        status_good = true;
        log_linef("%s", status_line.c_str());
        rebuild_items();
        return;
    }
    const bool installed = !game_program(game).empty();
    // A linked copy whose status serves --update updates itself, and no pending count is kept for
    // it.
    const bool self_update = installed && copies[game].kind == copy_linked && answered[game] && status[game].update > 0;
    self_updating = self_update;

    new_work(job_install);
    install_done = std::make_shared<games::Done>();
    pending_count = self_update ? PendingCount{}
                                : PendingCount{installed ? "update" : "install",
                                               installed ? installed_version(game) : "", game_checks[game].release.tag};
    // The version being replaced is recorded as seen when none was recorded yet.
    if (installed && seen_version(key).empty()) {
        const std::string version = installed_version(game);
        if (!version.empty()) {
            seen_version(key) = version;
            save_seen();
        }
    }

    std::string target;
    // A folder chosen for this game wins, and an empty choice means its family folder. Otherwise
    // the configured or family folder is used.
    if (where_to.game == game)
        target = where_to.folder.empty() ? games_dir.family[game] : where_to.folder;
    else
        target = target_game_folder(game);
    bool replacing = !target.empty();
    std::string older;
    // The launcher's own copy moves to the target only when check_game_folder accepts it. The old
    // folder is then retired after success. Otherwise the update stays where the files are now.
    if (launcher_copy[game] && !self_update) {
        const std::string current = games::installed_files_folder(games_folder(game), which);
        if (current != target) {
            std::string why;
            if (target.empty())
                why = "no game's folder";
            if (!target.empty() && games::check_game_folder(target, which, why)) {
                older = current;
                replacing = true;
                log_linef("games: %s: the update goes into %s; the copy at %s then goes", key.c_str(), target.c_str(),
                          current.c_str());
            } else {
                log_linef("games: %s: %s, so the update stays in %s", key.c_str(), why.c_str(), current.c_str());
                target = games_folder(game);
                // This is replacing only when the installed files are that games folder itself.
                replacing = games::installed_files_folder(target, which) == target;
            }
        }
    }
    if (target.empty()) {
        // The last fallback is the shared games folder, without replacing anything.
        target = games_dir.folder;
        replacing = false;
    }
    original_game = game;

    const std::string title = job_title_for(installed ? "UPDATING " : "DOWNLOADING ", names.name);
    // A meter that already plans this game's step is kept rather than rebuilt.
    if (!job_meter || !job_meter->has_step("game:" + key)) {
        std::vector<StepPlan> plan{release_step(game, installed ? "the update" : "the game")};
        // Original files' steps are planned only for a new game that is not the launcher's copy.
        if (!installed && !launcher_copy[game])
            original_files_steps(game, &plan);
        log_download_plan(names.name, plan);
    }
    work->download_step = "game:" + key;

    InstallJob job;
    job.done = install_done;
    job.game = game;
    job.release = game_checks[game].release;
    job.target = target;
    job.work = work.get();
    job.self_update = self_update;
    job.replacing = replacing;
    job.older = older;
    job.repoint = repoint(game);
    if (self_update) {
        job.program = game_program(game);
        job.arguments = game_arguments(game);
        log_linef("games: %s: the linked copy updates itself (its status serves --update)", key.c_str());
    }
    work->start(title, install_job(std::move(job)));
    // update_all mode 2 keeps the player on the main screen while the job runs.
    screen = update_all.mode == 2 ? screen_main : screen_work;
    rebuild_items();
}

} // namespace sdlfe
