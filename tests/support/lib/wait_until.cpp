/*
 * Polls `holds` every 5 ms until it is true or the deadline passes. It is checked before each
 * deadline test, so a zero deadline still tries it once.
 */
#include "support/wait_until.h"

#include <thread>

namespace fl3test {

bool wait_until(const std::function<bool()>& holds, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace fl3test
