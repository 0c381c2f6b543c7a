/*
 * Sends the launcher's output into a log file in the write folder when no terminal is attached.
 * First it moves the last run's log aside, retrying through try_repeatedly, which log_file.h
 * describes. A launcher restarted by its predecessor first waits for that process to end, and then
 * allows more tries. When the old log cannot be moved, the new lines are appended after it and
 * log_move_note explains why.
 */
#include "app/log_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/restarted_from.h"
#include "platform/environment.h"

namespace sdlfe {

TryOutcome try_repeatedly(bool enabled, int count, const std::function<int(int)>& attempt,
                          const std::function<void()>& wait)
{
    TryOutcome outcome;
    outcome.enabled = enabled;
    if (!enabled)
        return outcome;
    // At least one attempt is made, even for a count of 0 or less.
    int allowed = std::max(count, 1);
    for (int i = 1;; ++i) {
        int error = attempt(i);
        if (error == 0) {
            outcome.succeeded = true;
            outcome.tries = i;
            return outcome;
        }
        // With count 5 there are attempts 1 to 5 and waits after attempts 1 to 4. With a count of
        // 1 or less there is never a wait.
        if (i < count && wait)
            wait();
        // With count 5 and every attempt failing, this gives up at i = 5 with tries 5 and the
        // fifth error. With count 0 it gives up at i = 1.
        if (i + 1 > allowed) {
            outcome.gave_up = true;
            outcome.tries = i;
            outcome.error = error;
            return outcome;
        }
    }
}

std::string log_move_note(const TryOutcome& outcome, const std::string& path)
{
    if (!outcome.gave_up)
        return std::string();
    // The error is printed as unsigned, so a negative code shows as a large positive number.
    return "fl3: the last start's log could not be moved to " + path + " (error " +
           std::to_string(static_cast<unsigned>(outcome.error)) + " after " + std::to_string(outcome.tries) +
           (outcome.tries == 1 ? " try" : " tries") + "): it is kept above, and this start's lines follow it";
}

bool has_console() { return isatty(STDOUT_FILENO) || isatty(STDERR_FILENO); }

bool log_to_file(const std::string& dir, const std::string& name)
{
    // A console means the tee in entry.cpp handles the log instead, and an empty folder has
    // nowhere to keep one.
    if (has_console() || dir.empty())
        return false;
    const std::string log = dir + "/" + name + ".log";
    const std::string old_log = dir + "/" + name + ".old.log";

    // A launcher started again by its predecessor waits for that one to let go of the log.
    int tries = 5;
    // Twenty tries with 50 ms waits give the predecessor about 950 ms to let go of the file,
    // against about 200 ms for the usual five.
    RestartWait restart;
    std::string restarted = qxkit::env::get_or_empty("FL3_RESTARTED_FROM");
    if (!restarted.empty()) {
        (void)qxkit::env::unset("FL3_RESTARTED_FROM");
        restart = wait_for_process_end(restarted);
        tries = 20;
    }

    struct stat info {};
    // Moving is tried only when a log exists. Each failure answers errno from rename, which is
    // never 0.
    TryOutcome moved = try_repeatedly(
        stat(log.c_str(), &info) == 0, tries,
        [&](int) { return ::rename(log.c_str(), old_log.c_str()) == 0 ? 0 : errno; }, [] { usleep(50 * 1000); });

    // Appending after a log that could not be moved keeps its lines above this run's. Otherwise
    // the file is emptied, as it is when there was no old log.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (moved.gave_up ? O_APPEND : O_TRUNC);
    int fd = ::open(log.c_str(), flags, 0644);
    if (fd < 0)
        return false;
    // Flushed before the descriptors change, so text already buffered goes to where it was meant
    // to go.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    ::close(fd);
    // Unbuffered, so lines written just before a crash are in the file.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);

    if (moved.gave_up)
        std::printf("\n%s\n", log_move_note(moved, name + ".old.log").c_str());
    if (!restarted.empty())
        std::printf("fl3: started again from process %s (%s, %lu ms); the last log moved at try %d\n",
                    restarted.c_str(), restart.text.c_str(), restart.waited_ms, moved.succeeded ? moved.tries : 0);
    return true;
}

} // namespace sdlfe
