// The frame loop: input, the answers of the picker, the job and the background checks, the
// waiting catalog, the job meter, the automation switches, then the draw, the present and the
// pacing. Workers never touch the UI: their results are taken in here, after a done flag.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "catalog/catalog_choice.h"
#include "common/config.h"
#include "common/hands_off.h"
#include "common/log_line.h"
#include "common/settings.h"
#include "installed/pick_start.h"
#include "launcher/launcher.h"
#include "launcher/list_has.h"
#include "launcher/pacing.h"
#include "net/versions.h"
#include "platform/environment.h"
#include "screens/progress_texts.h"

namespace sdlfe {

namespace {

// A game index's catalog key, used in log lines and compared with the game keys that environment
// variables give.
const char* key_of(int game) { return upgrades::update::game_names(upgrades::update::as_game(game)).key; }

bool path_exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// True when the variable exists, even when empty.
bool set(const char* name) { return qxkit::env::get(name).has_value(); }

// A path given by an automation switch: unset, or naming something that exists.
bool when_ready(const char* name)
{
    // An unset variable counts as ready; a set one holds the step back until its path exists, so a
    // script can release it by creating a file.
    const auto path = qxkit::env::get(name);
    return !path || path_exists(*path);
}

} // namespace

// True only while a picker is open and unanswered, which ends the frame without drawing; false
// when no picker is wanted, its notice must be drawn first, or the answer has just been taken. The
// answer is copied under its mutex and acted on after the lock is released, so picked never runs
// holding it.
bool Launcher::picker_frame()
{
    if (!picker.wanted || picker.notice)
        return false;
    bool answered_now = false;
    bool cancelled = false;
    int what = 0;
    std::string path;
    {
        std::lock_guard lock(picker.answer->mutex);
        answered_now = picker.answer->answered;
        cancelled = picker.answer->cancelled;
        what = picker.answer->what;
        path = picker.answer->path;
    }
    if (!answered_now) {
        // Waits up to 50 ms for an event without taking it, so the loop does not spin while the
        // picker is open.
        SDL_WaitEventTimeout(nullptr, 50);
        return true;
    }
    picker.wanted = false;
    log_linef("the picker answered (%s) %.0f ms after it was asked for", cancelled ? "cancelled" : "a pick",
              static_cast<double>(SDL_GetTicksNS() - picker.asked_ns) / 1e6);
    if (!cancelled)
        picked(what, path);
    return false;
}

// Runs right after the frame showing the notice was presented, so the notice is on screen as the
// picker opens.
void Launcher::open_asked_picker()
{
    log_linef("the picker's notice shown");
    if (auto shot = qxkit::env::get("FL3_LAUNCHER_PICKER_SHOT"); shot && !shot->empty())
        screenshot(*shot);
    picker.notice = false;
    picker.asked_ns = SDL_GetTicksNS();
    log_linef("the %s picker asked for", picker.folder ? "folder" : "file");
    const std::string scripted = qxkit::env::get_or_empty("FL3_LAUNCHER_PICKER");
    // Scripted answers: "cancel" writes a cancelled answer directly; "path:" then a path goes
    // through the same callback a real picker uses, with the five-character prefix removed and a
    // null-terminated one-entry list.
    if (scripted == "cancel") {
        std::lock_guard lock(picker.answer->mutex);
        picker.answer->answered = true;
        picker.answer->cancelled = true;
    } else if (scripted.rfind("path:", 0) == 0) {
        const std::string path = scripted.substr(5);
        const char* files[] = {path.c_str(), nullptr};
        picker_answered(picker_reference(picker.answer), files, -1);
    } else {
        std::string start;
        // A starting folder is chosen only when picker.link_copy is set and a game page is open;
        // otherwise default_location stays null.
        if (picker.link_copy && page_game >= 0) {
            const pick_start::Start place =
                pick_start::choose(upgrades::update::as_game(page_game), pick_start::looks());
            start = place.path;
            log_linef("games: %s: the picker starts at %s (%s)", key_of(page_game),
                      start.empty() ? "its own default" : start.c_str(), place.why.c_str());
        }
        qxkit::sdl::PickerAsk ask;
        ask.kind = picker.folder ? 1 : 0;
        ask.callback = picker_answered;
        ask.userdata = picker_reference(picker.answer);
        ask.window = window;
        ask.filters = picker.folder ? nullptr : picker.filters;
        ask.nfilters = picker.folder ? 0 : picker.filter_count;
        ask.default_location = start.empty() ? nullptr : start.c_str();
        if (!qxkit::sdl::show_picker(ask))
            log_linef("no picker in a run no player is at: cancelled");
    }
    log_linef("the picker's call took %.0f ms", static_cast<double>(SDL_GetTicksNS() - picker.asked_ns) / 1e6);
}

// Taken only once the worker sets done; after the join its results are read without locking. Games
// with program_known are skipped, and only checked games decide the offline state.
void Launcher::take_releases_check()
{
    if (!releases_check || !releases_check->done.load())
        return;
    if (releases_check->thread.joinable())
        releases_check->thread.join();
    const int count = upgrades::update::game_count();
    bool any = false;
    bool all_failed = true;
    for (int i = 0; i < count; ++i) {
        if (program_known[i])
            continue;
        any = true;
        upgrades::update::GameCheck& fresh = releases_check->checks[i];
        upgrades::update::GameCheck& kept = game_checks[i];
        // A failed check never overwrites an earlier good verdict.
        if (fresh.verdict != upgrades::update::GameCheck::check_failed ||
            (kept.verdict != upgrades::update::GameCheck::offered &&
             kept.verdict != upgrades::update::GameCheck::newest)) {
            kept.verdict = fresh.verdict;
            kept.release = fresh.release;
            kept.platform = fresh.platform;
            kept.text = fresh.text;
            save_release_notes(i, fresh.notes);
            // A verdict with a release tag is judged again against the installed version: nothing
            // installed gives offered; otherwise a compare_tags result of 0 or less gives newest
            // and a positive one offered.
            if ((kept.verdict == upgrades::update::GameCheck::offered ||
                 kept.verdict == upgrades::update::GameCheck::newest) &&
                !kept.release.tag.empty()) {
                const std::string installed = installed_version(i);
                if (installed.empty())
                    kept.verdict = upgrades::update::GameCheck::offered;
                else
                    kept.verdict = upgrades::update::compare_tags(kept.release.tag, installed) < 1
                                       ? upgrades::update::GameCheck::newest
                                       : upgrades::update::GameCheck::offered;
            }
            log_linef("games: %s: %s", key_of(i), kept.text.c_str());
        }
        if (kept.verdict != upgrades::update::GameCheck::check_failed)
            all_failed = false;
    }
    // Offline needs at least one checked game with every checked one failed; when every game is
    // program_known, any stays false and the launcher is never offline.
    const bool now_offline = any && all_failed;
    if (now_offline != update_all.offline)
        log_linef("%s", now_offline ? "offline: only the installed games listed" : "online again: every game listed");
    update_all.offline = now_offline;
    // Dropped before the items are rebuilt, so everything after this sees no releases check
    // running.
    releases_check.reset();
    update_offline_message();
    if (screen == screen_main)
        rebuild_items();
    update_summary();
    // FL3_LAUNCHER_GAME_INSTALL starts the install of the game with that key once per run, after
    // the first verdicts are in.
    if (auto key = qxkit::env::get("FL3_LAUNCHER_GAME_INSTALL"); key && !marks.game_install_started) {
        marks.game_install_started = true;
        for (int i = 0; i < count; ++i)
            if (*key == key_of(i))
                install_or_update(i);
    }
}

void Launcher::take_self_update_check()
{
    if (!self_update_check || !self_update_check->done.load())
        return;
    if (self_update_check->thread.joinable())
        self_update_check->thread.join();
    // Moved out before reset destroys the check that holds it.
    upgrades::update::Verdict verdict = std::move(self_update_check->verdict);
    self_update_check.reset();
    take_self_update_verdict(std::move(verdict));
    if (screen == screen_main)
        rebuild_items();
    update_summary();
}

void Launcher::take_waiting_catalog()
{
    // A newer catalog found by a fetch stays waiting until taken, even across later fetches that
    // find nothing new.
    if (catalog_fetch.running && catalog_fetch.done.load()) {
        if (catalog_fetch.thread.joinable())
            catalog_fetch.thread.join();
        catalog_fetch.running = false;
        catalog_fetch.catalog_waiting = catalog_fetch.catalog_waiting || catalog_fetch.newer.load();
    }
    // next_catalog_fetch of 0 turns the timed refetch off; otherwise it is a tick count in
    // milliseconds.
    if (!catalog_fetch.running && next_catalog_fetch != 0 && SDL_GetTicks() >= next_catalog_fetch)
        refetch_catalog("every few hours");
    if (!catalog_fetch.running && !catalog_fetch.catalog_waiting)
        send_pending_counts(true);
    if (!catalog_fetch.catalog_waiting)
        return;
    const char* reason = nullptr;
    if (work || !install_queue.empty() || update_all.mode == 2)
        reason = "an install, an update or a setup is running";
    else if (releases_check)
        reason = "the games' releases are being asked";
    else if (screen != screen_main)
        reason = "another screen is open";
    if (reason) {
        // Logged only when the reason changes, giving one line per reason instead of one per
        // frame.
        if (catalog_fetch.catalog_wait_reason != reason) {
            catalog_fetch.catalog_wait_reason = reason;
            log_linef("catalog: a newer one waits: %s", reason);
        }
        return;
    }
    catalog_fetch.catalog_waiting = false;
    catalog_fetch.catalog_wait_reason.clear();
    // Counting before the take lets only new games be set up: going from 5 games to 7 reads
    // config, program_known and location for indices 5 and 6 alone.
    const int old_count = upgrades::update::game_count();
    const bool taken = sdlfe::take_fetched_catalog(catalog_cache);
    send_pending_counts(true);
    if (!taken)
        return;
    const int new_count = upgrades::update::game_count();
    for (int i = old_count; i < new_count; ++i) {
        if (!options.write_dir.empty())
            games_dir.configured[i] = read_config_key(options.write_dir, std::string("games_") + key_of(i));
        program_known[i] = !program_paths[i].empty();
        locate_game(i, 0);
    }
    start_releases_check();
    rebuild_items();
}

// Feeds the job meter from the running work each frame and logs its line; once the work is gone
// and nothing queued follows, logs a last line and drops the meter.
void Launcher::follow_job_meter()
{
    if (!job_meter)
        return;
    const double t = static_cast<double>(SDL_GetTicks()) / 1000.0;
    if (work) {
        const own::Progress progress = work->progress_now();
        const int phase = work->phase.load();
        if (phase == Work::downloading)
            job_meter->set_bytes(work->download_step, work->received.load(), t);
        else if (phase == Work::checking)
            job_meter->set_stage(work->download_step, progress.stage, 0, t);
        else if (phase == Work::setting_up)
            job_meter->set_stage(work->setup_step, progress.stage, (progress.fraction - 0.6) / 0.4, t);
        const ProgressLine line = job_meter->line(t);
        const std::uint64_t now_ms = SDL_GetTicks();
        const double every_ms = setting(setting_index::log_progress_seconds) * 1000.0;
        // A line is logged when its detail changes or log_progress_seconds have passed since the
        // last one.
        if (line.detail != job_log.detail || static_cast<double>(now_ms - job_log.at_ms) >= every_ms) {
            log_linef("job: %s | %s (%.3f)", line.text.c_str(), line.detail.c_str(), line.fraction);
            job_log.detail = line.detail;
            job_log.at_ms = now_ms;
        }
        const auto cancel_at = qxkit::env::get("FL3_LAUNCHER_CANCEL_AT");
        // FL3_LAUNCHER_CANCEL_AT calls activate(31) once, during the download of the step it names
        // and only after some bytes arrived.
        if (cancel_at && !job_log.cancel_fired && phase == Work::downloading && work->received.load() > 0 &&
            work->download_step == *cancel_at) {
            job_log.cancel_fired = true;
            log_linef("CANCEL pressed during %s", cancel_at->c_str());
            activate(31);
        }
        return;
    }
    // With installs queued or update_all in mode 2 the meter stays, so the next job carries on
    // with it.
    if (!install_queue.empty() || update_all.mode == 2)
        return;
    const ProgressLine line = job_meter->line(t);
    std::string done = size_text(job_meter->bytes_done());
    // The done size loses its last three characters; text shorter than three becomes empty.
    done = done.substr(0, done.size() >= 3 ? done.size() - 3 : 0);
    log_linef("job: ended at %s of %s: %s | %s (%.3f)", done.c_str(), size_text(job_meter->bytes_total()).c_str(),
              line.text.c_str(), line.detail.c_str(), line.fraction);
    job_meter.reset();
}

// Performs automatic steps and the presses that environment variables script, most guarded by a
// mark so they fire once per run.
void Launcher::run_automation()
{
    const int count = upgrades::update::game_count();
    // Deferred updates, once their game has exited.
    for (int i = 0; i < game_slots && !work; ++i) {
        if (deferred_update[i] && !running[i].process) {
            deferred_update[i] = false;
            install_or_update(i);
        }
    }
    // A needs check waits for the releases verdicts of the games it needs.
    if (needs_choice.waiting_game >= 0 && !work && screen == screen_main) {
        const int g = needs_choice.waiting_game;
        bool wait = false;
        for (const std::string& key : upgrades::update::catalog_game(upgrades::update::as_game(g)).needs) {
            upgrades::update::Game needed{};
            if (!upgrades::update::find_game(key, &needed))
                continue;
            const int n = static_cast<int>(needed);
            // Installed as the needs check tells it: the fixed games' programs are not in program_paths.
            if (n != g && !program_known[n] && game_program(n).empty() &&
                game_checks[n].verdict == upgrades::update::GameCheck::not_judged)
                wait = true;
        }
        if (!wait) {
            needs_choice.waiting_game = -1;
            if (needs_choice.waiting_flag)
                check_needs(g, true);
            else
                install_or_update(g);
        }
    }
    // Original game files fetched without a press.
    const bool unattended_run = options.hidden || !options.shot_file.empty();
    if (!work && screen == screen_main && family_mode && !picker.wanted && !picker.notice && update_all.mode == 0 &&
        install_queue.empty() && (!unattended_run || set("FL3_LAUNCHER_AUTO_ORIGINAL") || live_check())) {
        for (int i = 0; i < count; ++i) {
            if (marks.original_tried[i] || game_program(i).empty() || running[i].process || later_asks[i] ||
                !answered[i] || status[i].files_state != games::files_missing || !lacks_game_files(i))
                continue;
            // The marks are set before get_original so the attempt shows on the card; if no job
            // results they are undone and the game is marked tried, so it is not attempted again
            // this run.
            marks.original_unpressed = true;
            files_on_card = true; // the attempt shows on the game's card, not on the work screen
            log_linef("original: %s: its game files are missing: fetched without a press", key_of(i));
            if (get_original(i) && work)
                break;
            marks.original_unpressed = false;
            files_on_card = false;
            marks.original_tried[i] = true;
        }
    }
    // The automated UPDATE ALL and UPDATE LAUNCHER.
    if (screen == screen_main && !work && !releases_check && !self_update_check && !checking_updates) {
        const bool want = set("FL3_LAUNCHER_UPDATE_ALL") || (set("FL3_LAUNCHER_UPDATE_GO") && update_offer);
        const int offered = update_all_count();
        if (want && !marks.update_all_pressed && update_all.mode == 0 && offered > 0 &&
            when_ready("FL3_LAUNCHER_UPDATE_WHEN")) {
            marks.update_all_pressed = true;
            log_linef("pressed UPDATE ALL (%d)", offered);
            build_update_all_list();
            const auto untick = qxkit::env::get("FL3_LAUNCHER_UPDATE_UNTICK");
            const bool all = set("FL3_LAUNCHER_UPDATE_ALL");
            // With FL3_LAUNCHER_UPDATE_ALL only the game named by FL3_LAUNCHER_UPDATE_UNTICK is
            // unticked; with FL3_LAUNCHER_UPDATE_GO alone every game entry is unticked. Entries
            // without a game keep their tick.
            for (UpdateAllEntry& entry : update_all.entries) {
                if (entry.game < 0)
                    continue;
                if ((all && untick && *untick == key_of(entry.game)) || !all)
                    entry.ticked = false;
            }
            rebuild_items();
            log_linef("pressed UPDATE ALL (the box's)");
            activate(79);
        }
        // Pressed only through item 78, and only while it is listed and enabled with update_all in
        // mode 3.
        if (set("FL3_LAUNCHER_UPDATE_LAUNCHER") && update_all.mode == 3 && !update_all.launcher_update_pressed) {
            for (const ScreenItem& item : items)
                if (item.id == 78 && item.enabled) {
                    log_linef("pressed UPDATE LAUNCHER");
                    activate(78);
                    break;
                }
        }
    }
    // FL3_LAUNCHER_PRESS: the last enabled item of that label on the main screen.
    if (auto label = qxkit::env::get("FL3_LAUNCHER_PRESS");
        label && !marks.press_done && screen == screen_main && when_ready("FL3_LAUNCHER_PRESS_WHEN")) {
        for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
            const ScreenItem& item = items[static_cast<size_t>(i)];
            if (!item.enabled || item.shown_label() != *label)
                continue;
            marks.press_done = true;
            if (marks.original_unpressed && work)
                log_linef("pressed %s (its card: %s)", label->c_str(), job_line().c_str());
            else
                log_linef("pressed %s", label->c_str());
            activate(item.id);
            break;
        }
    }
    if (auto late = qxkit::env::get("FL3_LAUNCHER_NAV_LATE");
        late && !nav_late_done && !releases_check && !self_update_check) {
        std::fflush(stdout);
        // A value not starting with "/" runs the navigation words at once; a path waits until it
        // exists.
        if (late->rfind("/", 0) != 0 || path_exists(*late)) {
            nav_late_done = true;
            const auto nav = qxkit::env::get("FL3_LAUNCHER_NAV");
            run_nav_words(nav ? nav->c_str() : nullptr);
        }
    }
    if (set("FL3_LAUNCHER_INSTALL_FILE") && family_mode && !marks.install_file_pressed && screen == screen_main &&
        !work) {
        marks.install_file_pressed = true;
        activate(130);
    }
    // With close_when_idle the launcher quits once nothing is pending and no started game still
    // has a process.
    if (close_when_idle && !picker.wanted && !picker.notice && !work && !later_asks_pending()) {
        bool any_running = false;
        for (const RunningGame& slot : running)
            any_running = any_running || slot.process;
        if (!any_running)
            quit = true;
    }
}

// Sleeps out the rest of the frame budget counted from the start of drawing; then, when the window
// is hidden, occluded or minimised, or a game runs while the launcher lacks input focus, waits up
// to hidden_wake_ms for an event. Hidden runs skip that wait.
void Launcher::pace_frame(std::uint64_t draw_start_ns)
{
    double refresh = 0;
    if (vsync_on && window)
        if (const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(SDL_GetDisplayForWindow(window)))
            refresh = mode->refresh_rate;
    const double budget_ns = frame_budget_ns(vsync_on, refresh, setting(setting_index::frames_without_vsync));
    const double spent = static_cast<double>(SDL_GetTicksNS() - draw_start_ns);
    if (spent < budget_ns)
        SDL_DelayPrecise(static_cast<Uint64>(budget_ns - spent));
    if (options.hidden || !window)
        return;
    const SDL_WindowFlags flags = SDL_GetWindowFlags(window);
    bool game_running = false;
    for (const RunningGame& slot : running)
        game_running = game_running || slot.process;
    if ((flags & (SDL_WINDOW_OCCLUDED | SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) ||
        (game_running && !(flags & SDL_WINDOW_INPUT_FOCUS)))
        SDL_WaitEventTimeout(nullptr, static_cast<Sint32>(setting(setting_index::hidden_wake_ms)));
}

// One frame: asks are reset and collected and events handled, then an open picker may end the
// frame undrawn; finished work, background results and automation come in before drawing, so the
// frame shows their effect.
void Launcher::frame()
{
    asked.fill(false);
    collect_later_asks(true);
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle_event(event);
    if (picker_frame())
        return;
    if (work && work->done.load())
        finish_work();
    take_releases_check();
    take_self_update_check();
    take_waiting_catalog();
    follow_job_meter();
    run_automation();
    watch_started_games();

    const std::uint64_t t_draw = SDL_GetTicksNS();
    draw();
    ui.render();
    const std::uint64_t t_render = SDL_GetTicksNS();
    SDL_RenderPresent(renderer);
    const std::uint64_t t_present = SDL_GetTicksNS();
    if (frames_drawn == 0)
        log_linef("first frame shown %.0f ms after the start", static_cast<double>(t_present - run_start_ns) / 1e6);
    if (picker.notice)
        open_asked_picker();
    // frames_drawn is not yet counted up, so this runs after the 6th, 12th, 18th frame and so on.
    if (frames_drawn % 6 == 5)
        perform_mouse_command();
    ++frames_drawn;
    frame_times.draw_ms += static_cast<double>(t_render - t_draw) / 1e6;
    frame_times.present_ms += static_cast<double>(t_present - t_render) / 1e6;

    // Under FL3_LAUNCHER_GAME_INSTALL or FL3_LAUNCHER_UPDATE_ALL the frame limit waits while that
    // scripted job has yet to start or is still running.
    bool pending = false;
    if (set("FL3_LAUNCHER_GAME_INSTALL"))
        pending = (!marks.game_install_started && releases_check) || work || job_meter;
    if (set("FL3_LAUNCHER_UPDATE_ALL"))
        pending = pending || work || update_all.mode == 2 || (!marks.update_all_pressed && update_all_count() > 0);
    // FL3_LAUNCHER_FRAMES_HOLD can also hold the limit: "checks" while a check, job or count
    // report runs, "running" while a game runs.
    const auto hold_list = qxkit::env::get("FL3_LAUNCHER_FRAMES_HOLD");
    const char* holds = hold_list ? hold_list->c_str() : nullptr;
    bool game_running = false;
    for (const RunningGame& slot : running)
        game_running = game_running || slot.process;
    // A report to the usage counter belongs to the checks: closing now would cut it off.
    const bool hold =
        (list_has(holds, "checks") && (self_update_check || releases_check || work || job_meter || counts_sending())) ||
        (list_has(holds, "running") && game_running);
    // A frame_limit of 0 or less means no limit.
    if (frame_limit > 0 && frames_drawn >= frame_limit && !later_asks_pending() && !pending && !hold)
        quit = true;
    // Pacing counts from t_draw, so event handling and automation time are not charged to the
    // frame budget.
    pace_frame(t_draw);
}

} // namespace sdlfe
