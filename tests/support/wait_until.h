// Waiting in tests for something the test is not told of directly (a file appears, a server counts
// a request, a child says a word): the condition is looked at every few milliseconds until it
// holds. The deadline is only a guard against a hang; no test depends on how soon things happen.
#pragma once

#include <chrono>
#include <functional>

namespace fl3test {

inline constexpr std::chrono::seconds generous_deadline{120};

// True once `holds` answered true; false when the deadline passed first.
bool wait_until(const std::function<bool()>& holds, std::chrono::milliseconds deadline = generous_deadline);

} // namespace fl3test
