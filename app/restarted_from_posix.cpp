#include "app/restarted_from.h"

#include <chrono>
#include <climits>
#include <cstdlib>

#include "platform/process_end.h"

namespace sdlfe {

RestartWait wait_for_process_end(const std::string& process_id)
{
    RestartWait wait;
    wait.text = "already gone";
    unsigned long number = std::strtoul(process_id.c_str(), nullptr, 10);
    // Zero would name the launcher's own process group, and a negative text reads as a huge number.
    if (number == 0 || number > static_cast<unsigned long>(INT_MAX))
        return wait;
    const int pid = static_cast<int>(number);
    if (!process_exists(pid))
        return wait;
    // An earlier launcher that has ended but is not yet reaped by its parent ends this wait at once.
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    (void)wait_for_end(pid, 2000);
    wait.text = "waited for its end";
    wait.waited_ms =
        static_cast<unsigned long>(std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start).count());
    return wait;
}

} // namespace sdlfe
