// Watching started games, once a frame: the main game's or the expansion's first frame (its ready
// file appeared), the status texts it writes until then, a first frame that is late, and the end of
// any started game with its code, a crash report, the last lines of its log and, when it failed
// right at its start, an offer of its game files. Started games are never stopped.
#include <SDL3/SDL_messagebox.h>
#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/hands_off.h"
#include "common/log_line.h"
#include "common/process.h"
#include "common/settings.h"
#include "launcher/launcher.h"
#include "operations/game_exit.h"
#include "operations/log_tail.h"
#include "operations/ready_file.h"
#include "platform/environment.h"

namespace sdlfe {

namespace {

// A game's status file is read at most once every 250 ms of its run time.
constexpr double status_read_every_ms = 250;
constexpr unsigned output_tail_lines = 40;

// SDL_GetTicksNS counts nanoseconds, so dividing by 1e6 gives milliseconds.
double ms_since(std::uint64_t started_ns) { return static_cast<double>(SDL_GetTicksNS() - started_ns) / 1e6; }

// FL3_LAUNCHER_READY_MS when set (not a number reads as 0), else the first-frame setting.
double first_frame_limit_ms()
{
    if (const auto value = qxkit::env::get("FL3_LAUNCHER_READY_MS"))
        return std::strtod(value->c_str(), nullptr);
    // The setting is in seconds: 20 gives a limit of 20000 ms.
    return setting(setting_index::game_first_frame_seconds) * 1000;
}

std::string crash_text(const std::string& name, int code, const std::string& write_dir)
{
    // A negative exit code is shown as a signal number: code -11 reads "signal 11".
    return name + " crashed (signal " + std::to_string(-code) + ").\n\nThe log is " + write_dir +
           "/fl3.log\nPlease include it if you report this.";
}

} // namespace

bool Launcher::any_game_running() const
{
    for (const RunningGame& slot : running)
        if (slot.process)
            return true;
    return false;
}

void Launcher::watch_started_games()
{
    // Bounded by both the game count and the slot count, so neither array is read past its end.
    const int count = std::min(upgrades::update::game_count(), game_slots);
    for (int i = 0; i < count; ++i) {
        // A game exit can set quit, and the loop stops at once when it does.
        if (quit)
            return;
        RunningGame& slot = running[i];
        if (!slot.process)
            continue;
        const double elapsed = ms_since(slot.started_ns);
        int code = 0;
        if (process_ended(slot.process, code))
            take_game_exit(i, code);
        else
            watch_running_game(slot, elapsed);
    }
}

void Launcher::watch_running_game(RunningGame& slot, double elapsed)
{
    // Once the first frame is seen, nothing more is checked on each frame.
    if (slot.first_frame_seen)
        return;
    if (ready_file_seen(slot.ready_file)) {
        game_log_linef("the game's first frame %.0f ms after %s was started: %s", elapsed, slot.name.c_str(),
                       "the launcher stays open");
        remove_ready_files(slot.ready_file);
        slot.first_frame_seen = true;
        status_line = slot.name + " is running.";
        status_good = true;
        rebuild_items();
        return;
    }
    // last_status_read holds elapsed milliseconds, so the file is read again only after 250 more.
    if (elapsed - slot.last_status_read >= status_read_every_ms) {
        slot.last_status_read = elapsed;
        const std::string said = ready_status_line(slot.ready_file);
        // Only a new, non-empty text changes the status line.
        if (!said.empty() && said != slot.said) {
            slot.said = said;
            game_log_linef("the game says: %s", said.c_str());
            status_line = said;
            status_good = true;
            rebuild_items();
        }
    }
    const double limit = first_frame_limit_ms();
    // Reported only once, and only while the game has said nothing. A game that writes status
    // texts is taken to be still starting, however long that lasts.
    if (!slot.no_first_frame_reported && slot.said.empty() && elapsed > limit) {
        slot.no_first_frame_reported = true;
        game_log_linef("no first frame from the game after %.0f s: the launcher stays", limit / 1000);
        status_line = slot.name + " has not shown a picture yet: still waiting (see fl3.log).";
        status_good = false;
        rebuild_items();
    }
}

void Launcher::take_game_exit(int game, int code)
{
    // The slot is freed before anything is reported.
    RunningGame ended = std::move(running[game]);
    running[game] = RunningGame{};
    const double seconds = ms_since(ended.started_ns) / 1000;
    remove_ready_files(ended.ready_file);
    // The process handle is destroyed here, so only the copied fields of ended are used after
    // this.
    SDL_DestroyProcess(ended.process);

    // This code means a watched game has handed off to a new process of itself. It is reported as
    // still running, with no crash box and no game-files offer.
    if (code == restarted_itself_code && !ended.quiet) {
        game_log_linef("%s started itself again after %.1f s (the game goes on, no longer watched)",
                       ended.name.c_str(), seconds);
        status_line = ended.name + " started itself again: it runs on, but its panel can't follow it.";
        status_good = true;
        if (closes_after_game() && !any_game_running())
            quit = true;
        rebuild_items();
        return;
    }
    if (ended.quiet)
        log_linef("%s exited (%d)", ended.name.c_str(), code);
    else
        game_log_linef("%s exited (%d) after %.1f s", ended.name.c_str(), code, seconds);

    // The crash box appears only for a watched game, with the launcher visible and no hands-off
    // environment.
    if (code < 0 && ended.watched && !options.hidden && !hands_off_env()) {
        log_linef("%s crashed (signal %d)", ended.name.c_str(), -code);
        const std::string text = crash_text(ended.name, code, options.write_dir);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, ended.name.c_str(), text.c_str(), nullptr);
    }

    const GameExit exit{ended.name, code, seconds, ended.quiet, ended.first_frame_seen};
    const bool failed = early_failure(exit);
    std::string detail;
    // A quiet game's last 40 output lines go to the log, and the last of them becomes the status
    // detail.
    if (ended.quiet && !ended.output_log.empty()) {
        const std::vector<std::string> lines = read_log_tail(ended.output_log, output_tail_lines);
        if (!lines.empty()) {
            log_linef("%s's last lines (%s):", ended.name.c_str(), ended.output_log.c_str());
            for (const std::string& line : lines)
                log_line("  | " + line);
            detail = lines.back();
        }
    } else if (!ended.quiet && failed && !ended.game_log.empty()) {
        // Only a log this run of the game wrote is quoted.
        std::error_code error;
        const auto written = std::filesystem::last_write_time(ended.game_log, error);
        if (!error && written >= ended.started_file_time) {
            const std::vector<std::string> lines = read_log_tail(ended.game_log, 1);
            if (!lines.empty())
                detail = lines.back();
        }
    }
    const StatusLineText line = exit_status_line(exit, cut_detail(detail));
    status_line = line.text;
    status_good = line.good;

    // The launcher window is restored and raised only once no game is still running.
    if (window && !options.hidden && !any_game_running()) {
        if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED)
            SDL_RestoreWindow(window);
        SDL_RaiseWindow(window);
    }
    offer_game_files_after_exit(game, ended.quiet, failed, seconds, ended.name);
    if (failed)
        log_linef("status line: %s", status_line.c_str());
    if (closes_after_game() && !any_game_running())
        quit = true;
    rebuild_items();
}

void Launcher::offer_game_files_after_exit(int game, bool quiet, bool failed, double seconds,
                                           const std::string& name)
{
    // Quiet runs first ask the game's status and offer files only for game 2 or above with an
    // answered status whose setup is above zero. Other runs offer files when the game has a
    // program and setup_driven holds.
    bool offer = false;
    if (quiet) {
        ask_status(game);
        offer = game >= 2 && answered[game] && status[game].setup > 0;
    } else {
        offer = !game_program(game).empty() && setup_driven(game, "");
    }
    // The offer also needs a failed exit, the main or game screen, and no job running.
    if (!offer || !failed || (screen != screen_main && screen != screen_game) || work)
        return;
    log_linef("%s failed %.1f s after its start: its game files offered", name.c_str(), seconds);
    // The status line is kept across the call, because opening the files view may change it; it is
    // then put back marked as bad.
    const std::string kept = status_line;
    if (quiet)
        open_kit_files(game, true);
    else
        show_game_files(game);
    status_line = kept;
    status_good = false;
}

// Blocks until the game ends, with the window hidden. Unlike take_game_exit, it leaves ready
// files, the status line and quit untouched, and it frees the slot last.
void Launcher::wait_for_watched_game(int game)
{
    RunningGame& slot = running[game];
    if (window)
        SDL_HideWindow(window);
    std::fflush(stdout);
    const int code = wait_for_exit(slot.process);
    game_log_linef("%s exited (%d) after %.1f s", slot.name.c_str(), code, ms_since(slot.started_ns) / 1000);
    std::fflush(stdout);
    // A negative code is a signal, so the crash text is logged in every case, but the box is shown
    // only when the launcher is visible and hands-off is not set.
    if (code < 0) {
        const std::string text = crash_text(slot.name, code, options.write_dir);
        game_log_linef("%s", text.c_str());
        if (!options.hidden && !hands_off_env())
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, slot.name.c_str(), text.c_str(), nullptr);
    }
    SDL_DestroyProcess(slot.process);
    running[game] = RunningGame{};
}

} // namespace sdlfe
