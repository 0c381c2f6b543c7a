#include "app/restarted_from.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <signal.h>
#include <thread>

namespace sdlfe {

namespace {

// A process that can still be signalled (even one of another user, which answers EPERM) lives.
bool is_running(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

} // namespace

RestartWait wait_for_process_end(const std::string& process_id)
{
    RestartWait wait;
    wait.text = "already gone";
    unsigned long number = std::strtoul(process_id.c_str(), nullptr, 10);
    // Zero would name the launcher's own process group, and a negative text reads as a huge number.
    if (number == 0 || number > static_cast<unsigned long>(INT_MAX))
        return wait;
    pid_t pid = static_cast<pid_t>(number);
    if (!is_running(pid))
        return wait;
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const auto limit = std::chrono::milliseconds(2000);
    while (is_running(pid) && clock::now() - start < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    wait.text = "waited for its end";
    wait.waited_ms =
        static_cast<unsigned long>(std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count());
    return wait;
}

} // namespace sdlfe
