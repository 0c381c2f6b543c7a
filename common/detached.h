// Records that detached threads hold, counted process-wide, so the program can tell at its end
// whether such a thread may still run. A detached thread must not outlive the process's orderly
// tear-down: static destruction and SDL's shut-down would pull globals from under it.
#pragma once

#include <cstdint>

namespace sdlfe {

// A member of a record shared with a detached thread: counted from its construction to its
// destruction, which happens when the last holder (usually the thread) lets the record go.
class DetachedMark {
public:
    DetachedMark();
    ~DetachedMark();
    DetachedMark(const DetachedMark&) = delete;
    DetachedMark& operator=(const DetachedMark&) = delete;
};

// How long the program's end waits for them after the launcher has set the closing flag and
// waited its own second: enough for a child program that polls the flag to be stopped.
inline constexpr std::uint64_t detached_wait_ms = 2000;

// How many marked records are alive now.
int detached_alive();

// Waits up to `ms` milliseconds for every marked record to go; true when none is left.
[[nodiscard]] bool detached_gone_within(std::uint64_t ms);

} // namespace sdlfe
