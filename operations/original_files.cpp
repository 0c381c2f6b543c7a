// GET GAME FILES from the launcher's side: when it is refused and why, the job that fetches and
// sets up a game's original game files, and what the player sees when that job ends. The attempts
// themselves are games::get_original, run on the job thread.
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "catalog/run_games.h"
#include "common/config.h"
#include "common/log_line.h"
#include "common/settings.h"
#include "launcher/launcher.h"
#include "net/game_verdict.h"
#include "operations/original_files_job.h"
#include "operations/original_steps.h"
#include "screens/progress_texts.h"

namespace sdlfe {

namespace {

// A status ask made on the main thread blocks the window, so it gets a short limit of its own.
constexpr int status_ask_seconds = 10;

const upgrades::update::GameNames& names_of(int game)
{
    return upgrades::update::game_names(upgrades::update::as_game(game));
}

// These are the meter step names that leave_out_original_steps and get_original look up.
std::string original_step(const char* key) { return std::string("original:") + key; }
std::string setup_step(const char* key) { return std::string("setup:") + key; }

// The message as a reason inside a sentence: without the dots and blanks that end it.
std::string trimmed_reason(std::string text)
{
    // Example: "No space. " becomes "No space".
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

// Acts only when the meter planned this game's download step; then both its download and setup
// steps are left out with the reason, and the new total is logged.
void Launcher::leave_out_original_steps(int game, const std::string& reason)
{
    const char* key = names_of(game).key;
    if (!job_meter || !job_meter->has_step(original_step(key)))
        return;
    job_meter->leave_out(original_step(key), reason);
    job_meter->leave_out(setup_step(key), reason);
    log_linef("job: original:%s left out: %s (%s in all)", key, reason.c_str(),
              size_text(job_meter->bytes_total()).c_str());
}

// Returns true only when the job started. Each refusal after the status is known also drops the
// planned original-files steps from an install's meter, so its total no longer counts them.
bool Launcher::get_original(int game)
{
    if (game < 0 || game >= upgrades::update::game_count())
        return false;
    const std::string program = game_program(game);
    const upgrades::update::CatalogGame& entry = upgrades::update::catalog_game(upgrades::update::as_game(game));
    if (program.empty() || (entry.original.empty() && entry.compact.empty()))
        return false;
    if (!job_slot_free())
        return false;
    const upgrades::update::GameNames& names = names_of(game);
    const std::string name = names.name;
    const std::vector<std::string> arguments = game_arguments(game);

    // The status is asked again when the request comes from the card, or when there is no answer
    // yet for the game.
    if (!files_on_card || !answered[game]) {
        games::StatusAnswer answer;
        std::string reason;
        if (!games::query_status(program, answer, arguments, status_ask_seconds, &reason)) {
            log_linef("original: %s: not fetched: its status did not answer (%s)", names.key, reason.c_str());
            leave_out_original_steps(
                game, name + " did not say whether it has its game files: GAME FILES on its page finds them");
            return false;
        }
        status[game] = std::move(answer);
        answered[game] = true;
    }
    const games::StatusAnswer& answer = status[game];
    // Only a game reporting its files missing goes on.
    if (answer.files_state != games::files_missing) {
        log_linef("original: %s: not fetched: it has its game files", names.key);
        leave_out_original_steps(game, name + " has its game files already: nothing more to download");
        return false;
    }
    if (answer.setup < 1) {
        log_linef("original: %s: not fetched: its setup is not one the launcher drives", names.key);
        leave_out_original_steps(game, name + " sets its game files up itself: GAME FILES on its page");
        return false;
    }
    // The sources depend on the game's reported version; an empty list means its compact copies
    // need a newer game.
    std::vector<upgrades::update::CatalogGame::Original> sources =
        upgrades::update::original_sources(entry, answer.version);
    if (sources.empty()) {
        log_linef("original: %s: not fetched: its compact copies need a newer game than %s", names.key,
                  answer.version.c_str());
        leave_out_original_steps(game, name + " needs updating before its game files can be downloaded");
        return false;
    }

    const int originals = static_cast<int>(entry.original.size());
    log_linef("original: %s: getting its original game files (%d sources: %d original, %d compact)%s", names.key,
              static_cast<int>(sources.size()), originals, static_cast<int>(sources.size()) - originals,
              files_on_card ? ", on its card" : "");
    marks.original_tried[game] = true;
    files_failure[game].clear();

    // An install that will fetch the files afterwards planned these steps already; keep its meter.
    if (!job_meter || !job_meter->has_step(original_step(names.key))) {
        std::vector<StepPlan> plan;
        original_files_steps(game, &plan);
        log_download_plan(name, plan);
    }

    // new_work takes the slot that job_slot_free confirmed. install_done is shared with the job,
    // which reports the game and the folder it set up through it.
    new_work(job_original_files);
    work->download_step = original_step(names.key);
    work->setup_step = setup_step(names.key);
    original_game = game;
    install_done = std::make_shared<games::Done>();
    install_done->game = upgrades::update::as_game(game);

    const int search_seconds = static_cast<int>(setting(setting_index::game_setup_search_seconds));
    // Only a setup of level 2 or more can take the files from another installed game.
    const bool ask_shared = answer.setup >= 2;
    if (!ask_shared)
        log_linef("original: %s: --shared not asked: its setup (%d) does not serve it", names.key, answer.setup);

    OriginalFilesJob job;
    job.done = install_done;
    job.program = program;
    job.sources = std::move(sources);
    job.arguments = arguments;
    job.folder = games_dir.configured[game];
    job.work = work.get();
    job.search_seconds = search_seconds;
    job.shared = ask_shared ? games::AskShared::yes : games::AskShared::no;
    work->start(job_title_original_files, original_files_job(std::move(job)));

    // From a card the current screen stays; otherwise the work screen shows the job.
    if (!files_on_card)
        screen = screen_work;
    rebuild_items();
    return true;
}

void Launcher::finish_original_files(const own::Result& result)
{
    // The game and folder come from the shared Done when there is one, else from original_game
    // with no folder.
    const int game = install_done ? static_cast<int>(install_done->game) : original_game;
    const std::string folder = install_done ? install_done->files_at : std::string();
    screen = screen_main;
    files_on_card = false;
    job_card = -1;
    if (game < 0 || game >= upgrades::update::game_count()) {
        // No game to tell about: the plain outcome is all there is.
        status_line = result.message;
        status_good = result.ok || result.cancelled;
        // A cancel empties the install queue, so run_install_queue has nothing left to start.
        if (result.cancelled)
            install_queue.clear();
        rebuild_items();
        run_install_queue();
        return;
    }
    asked[game] = false;
    const upgrades::update::GameNames& names = names_of(game);
    const std::string name = names.name;

    if (result.ok) {
        log_linef("original: %s: set up at %s", names.key, folder.c_str());
        status_line = result.message.empty() ? name + "'s original game files are in." : result.message;
        status_good = true;
        // For the expansion (1) and the main game (0), a known folder is taken in as the game's
        // location. The main game's folder goes into the config and into options.install, and
        // locate_main_game then reads it. Any other game, or one with no folder, gets a fresh
        // status ask.
        if (game == 1 && !folder.empty()) {
            use_found_expansion(folder, status_line);
            run_install_queue();
            return;
        }
        if (game == 0 && !folder.empty()) {
            if (!set_config_install(options.write_dir, folder))
                log_linef("original: %s: could not record %s as the game's folder", names.key, folder.c_str());
            // The install record is derived afresh by locate_main_game; the folder lasts in the
            // options it derives it from.
            options.install = folder;
            locate_main_game();
            if (main_install.found) {
                use_found_main_game(main_install.folder, main_install.version, status_line);
                run_install_queue();
                return;
            }
        } else {
            ask_status(game);
        }
        rebuild_items();
        run_install_queue();
        return;
    }

    if (result.cancelled)
        install_queue.clear();
    // files_failure keeps the reason as given, while the status sentence lowers its first letter.
    // Example: "Disk full." gives "could not be fetched: disk full. GET GAME FILES…".
    std::string reason = trimmed_reason(result.message);
    files_failure[game] = result.cancelled ? "Getting the game files was canceled" : reason;
    log_linef("original: %s: not set up: %s", names.key, result.message.c_str());
    if (!reason.empty())
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    status_line = name + " is installed. " +
                  (result.cancelled ? std::string("Getting its original game files was canceled")
                                    : "Its original game files could not be fetched: " + reason) +
                  ". GET GAME FILES on its card tries again, or finds your own copy.";
    // A cancel is not shown as a failure.
    status_good = result.cancelled;
    log_linef("%s", status_line.c_str());
    rebuild_items();
    run_install_queue();
}

} // namespace sdlfe
