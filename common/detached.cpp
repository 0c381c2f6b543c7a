/*
 * Keeps one process-wide count of live DetachedMark objects under a mutex. Each destruction
 * signals a condition variable, so a waiter at program end wakes as soon as the count reaches
 * zero.
 */
#include "common/detached.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace sdlfe {

namespace {

// Never destroyed: a thread may still release its mark while the process ends.
struct Count {
    std::mutex mutex;
    std::condition_variable changed;
    int alive = 0;
};

Count& count()
{
    // A function-local static, so the first caller from any thread creates it exactly once.
    static Count* shared = new Count;
    return *shared;
}

} // namespace

DetachedMark::DetachedMark()
{
    Count& c = count();
    std::lock_guard lock(c.mutex);
    ++c.alive;
}

DetachedMark::~DetachedMark()
{
    Count& c = count();
    std::lock_guard lock(c.mutex);
    --c.alive;
    // Every waiter is woken and rechecks the count itself, since only zero ends a wait.
    c.changed.notify_all();
}

int detached_alive()
{
    Count& c = count();
    std::lock_guard lock(c.mutex);
    return c.alive;
}

bool detached_gone_within(std::uint64_t ms)
{
    Count& c = count();
    std::unique_lock lock(c.mutex);
    // The predicate is checked before sleeping, so this returns true at once when nothing is
    // alive, and it gives the predicate's value on timeout.
    return c.changed.wait_for(lock, std::chrono::milliseconds(ms), [&c] { return c.alive == 0; });
}

} // namespace sdlfe
