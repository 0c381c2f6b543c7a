// Runs a piece of work in a forked child under limits of processor time and memory, so that a test
// can show a reader stays within them on a pathological input: work that takes quadratic time, or
// a tree that outgrows its budget, is stopped by the system and reported instead of holding up or
// exhausting the machine. The limits are generous guards, not measurements.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fl3test {

struct Bounds {
    int cpu_seconds = 20;
    // Address space the work may add to what the test program holds already. Not enforced in a
    // build with AddressSanitizer, whose shadow memory takes terabytes of address space.
    std::uint64_t memory_mib = 160;
};

// `work` answers an empty text when it saw what it expected, else what it saw. The answer is that
// text, or why the child did not finish ("out of processor time", "out of memory", ...).
std::string run_bounded(const Bounds& bounds, const std::function<std::string()>& work);

} // namespace fl3test
