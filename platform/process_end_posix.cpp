#include "platform/process_end.h"

#include <cerrno>
#include <chrono>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace sdlfe {

namespace {

using Clock = std::chrono::steady_clock;

int remaining_ms(Clock::time_point deadline)
{
    // Rounded up, so that a wait that runs out has lasted the whole limit.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

bool process_exists(int pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

// From the process's state letter in /proc: "Z" (ended, not reaped) and "X" (being removed) have
// ended. A process whose state cannot be read is gone.
bool process_ended(int pid)
{
    if (!process_exists(pid))
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    // The program name in parentheses may itself hold spaces and parentheses: the state follows
    // the last closing one.
    const std::string::size_type close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return true;
    const char state = line[close + 2];
    return state == 'Z' || state == 'X';
}

bool wait_for_end(int pid, int limit_ms)
{
    if (pid <= 0)
        return true;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limit_ms);
    // A pidfd turns readable when its process ends, whether or not the parent has reaped it.
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd ready{fd, POLLIN, 0};
        int found = 0;
        do {
            found = poll(&ready, 1, remaining_ms(deadline));
        } while (found < 0 && errno == EINTR);
        close(fd);
        // A poll that fails cannot say the process runs: do not keep the caller waiting on it.
        return found != 0;
    }
    if (errno == ESRCH)
        return true;
    // No pidfd (an older kernel, or no descriptor left): look at the state now and then instead.
    while (!process_ended(pid)) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace sdlfe
