// A launcher started again by an earlier one (after its own update) first waits, briefly, for
// that process to end, so the earlier one has let go of the log file.
#pragma once

#include <string>

namespace sdlfe {

struct RestartWait {
    std::string text;            // "already gone" or "waited for its end"
    unsigned long waited_ms = 0; // how long it waited
};

// Waits at most 2000 ms for the process whose decimal id is `process_id` to end.
RestartWait wait_for_process_end(const std::string& process_id);

} // namespace sdlfe
