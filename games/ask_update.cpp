/*
 * Runs a game program with "--update --to" a version, reads its answer lines from a pipe, and
 * turns them into a Done. Progress lines feed the caller's callback, which may also cancel. The
 * last done line decides the outcome. When that line names a pending hand-off, the wait polls
 * every two seconds until the wanted version shows, a failure is reported, the caller stops or the
 * deadline passes. It polls either by asking the program's status or by watching the helper's
 * path.
 */
#include "games/ask_update.h"

#include <SDL3/SDL.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "common/log_line.h"
#include "games/game_key.h"
#include "games/piped_runner.h"
#include "games/status_query.h"
#include "games/to_path.h"
#include "games/update_answer.h"
#include "net/versions.h"

namespace sdlfe::games {

namespace {

using Clock = std::chrono::steady_clock;

const char* const not_finished = "The update did not finish.";

// Holds references only, so it must not outlive the ask_update call that builds it. Results are
// written into `done` in place.
struct Wait {
    const std::string& program;
    const std::string& name;
    const std::string& wanted;
    const std::string& pending;
    const std::vector<std::string>& args;
    Done& done;

    void judge(const StatusAnswer& status)
    {
        // compare_tags returning 0 counts as reaching the wanted version. Otherwise the helper's
        // failure text is reported when there is one, else the generic text, and the log shows
        // which version was still found.
        if (upgrades::update::compare_tags(status.version, wanted) == 0) {
            log_linef("games: %s is %s now (%s)", name.c_str(), status.version.c_str(), pending.c_str());
            done.ok = true;
            done.program = program;
            done.text = name + " is updated to " + wanted + ".";
            return;
        }
        std::string why = status.update_failed.empty() ? "still " + status.version : status.update_failed;
        log_linef("games: %s's update did not finish: %s", name.c_str(), why.c_str());
        done.text = status.update_failed.empty() ? not_finished : status.update_failed;
    }
};

// Uses symlink_status, so a dangling link still counts as present. An error counts as nothing
// there.
bool anything_at_helper(const std::string& helper)
{
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::symlink_status(to_path(helper), ec);
    return !ec && std::filesystem::exists(status);
}

void wait_for_hand_off(Wait& wait, const std::string& helper, const UpdateProgress& progress, int seconds)
{
    log_linef("games: %s handed its update to its %s; waiting%s%s", wait.name.c_str(), wait.pending.c_str(),
              helper.empty() ? " (asking its status)" : " for ", helper.c_str());
    // The int is widened before multiplying. For example, seconds = 90 gives a deadline 90,000 ms
    // from now.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds) * 1000);
    Clock::time_point next_check = Clock::now();
    for (;;) {
        // The callback is asked on every pass, about every 100 ms. A stop only ends the wait; the
        // update goes on.
        if (progress && !progress(1.0, "Finishing the update")) {
            log_linef("games: %s: stopped waiting for its update", wait.name.c_str());
            wait.done.canceled = true;
            wait.done.text = "The update goes on by itself; look again in a moment.";
            return;
        }
        if (Clock::now() >= next_check) {
            next_check = Clock::now() + std::chrono::milliseconds(2000);
            // Without a helper path, only a status showing the wanted version or a failure ends
            // the wait. A failed query or an older version is tried again two seconds later.
            if (helper.empty()) {
                StatusAnswer status;
                if (query_status(wait.program, status, wait.args, 10, nullptr) &&
                    (upgrades::update::compare_tags(status.version, wait.wanted) == 0 ||
                     !status.update_failed.empty())) {
                    wait.judge(status);
                    return;
                }
            } else if (!anything_at_helper(helper)) {
                StatusAnswer status;
                if (!query_status(wait.program, status, wait.args, 10, nullptr)) {
                    log_linef("games: %s's update did not finish: %s", wait.name.c_str(), "no status after it");
                    wait.done.text = not_finished;
                    return;
                }
                wait.judge(status);
                return;
            }
        }
        if (Clock::now() >= deadline) {
            std::string why = helper.empty() ? "its status never showed it" : "its helper " + helper + " still there";
            log_linef("games: %s: its update did not finish in %d s (%s)", wait.name.c_str(), seconds, why.c_str());
            wait.done.text = not_finished;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace

Done ask_update(const std::string& program, upgrades::update::Game game, const std::string& version,
                const std::vector<std::string>& args, const UpdateProgress& progress, int seconds)
{
    Done done;
    done.game = game;
    std::string name = game_name(game);
    std::string wanted = upgrades::update::tag_version(version);
    log_linef("games: %s --update --to %s", program.c_str(), version.c_str());

    std::vector<std::string> arguments = {"--update", "--to", version};
    arguments.insert(arguments.end(), args.begin(), args.end());
    UpdateAnswer current;
    UpdateAnswer last;
    bool answered = false;
    // Lines that do not read as an update answer are ignored. A done answer overwrites any earlier
    // one as the last answer; any other answer replaces the current progress.
    auto on_line = [&](const std::string& line) {
        UpdateAnswer answer;
        if (!qxkit::read_update_answer(line, answer))
            return;
        if (answer.done) {
            last = answer;
            answered = true;
        } else {
            current = answer;
        }
    };
    // With no callback it never cancels. Otherwise it shows the latest progress fraction and
    // words.
    auto go_on = [&]() {
        if (!progress)
            return true;
        return progress(current.fraction, current.words.empty() ? std::string("Starting the update") : current.words);
    };
    PipedRun run;
    if (!run_piped(program, arguments, 0, on_line, go_on, run)) {
        log_linef("games: %s did not start: %s", program.c_str(), SDL_GetError());
        done.text = name + " did not start, so it was not updated.";
        return done;
    }
    // Without a done line, cancellation is judged from the run itself. The exit code is logged
    // both as a number and in hex.
    if (!answered) {
        done.canceled = run.canceled;
        log_linef("games: %s --update ended without an answer, exit %d (0x%08x)", program.c_str(), run.exit_code,
                  static_cast<unsigned>(run.exit_code));
        done.text = run.canceled ? "Canceled." : "The update did not finish; see fl3launcher.log.";
        return done;
    }
    if (last.cancelled) {
        done.canceled = true;
        done.text = "Canceled.";
        return done;
    }
    if (!last.ok) {
        done.text = last.why.empty() ? not_finished : last.why;
        return done;
    }
    // An empty pending means the program finished the update itself. Otherwise the work goes on in
    // another process and must be waited for.
    if (last.pending.empty()) {
        log_linef("games: %s updated itself to %s", name.c_str(), last.version.c_str());
        done.ok = true;
        done.program = program;
        done.text = name + " is updated to " + wanted + ".";
        return done;
    }
    Wait wait{program, name, wanted, last.pending, args, done};
    wait_for_hand_off(wait, last.helper, progress, seconds);
    return done;
}

} // namespace sdlfe::games
