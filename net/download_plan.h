// What a file download does after one run of curl ended: keep the file, give up, try again
// (resuming where the part file stopped), or start over once when the server will not resume.
// Pure, so every rule can be tested without a network.
#pragma once

#include <cstdint>
#include <string>

namespace sdlfe {

// The state carried from one try of a download to the next.
struct TryState {
    int try_number = 1;
    std::uint64_t bytes_before = 0; // the part file's size after the previous try
    bool resuming = false;          // this try continues the part file
    bool restarted = false;         // the one start-over has been used
};

// How one run of curl ended.
struct RunEnd {
    int exit_code = -1;
    std::string output; // curl's diagnostics
    std::uint64_t part_bytes = 0;
    std::uint64_t expected_size = 0; // 0: unknown
    bool file_address = false;
};

enum class NextStep {
    finish,  // the part file takes the destination's name (it may be short: the caller checks it)
    fail,    // give up with curl's message
    retry,   // wait, then run curl again
    restart, // drop the part file and run again from nothing at once
};

struct Decision {
    NextStep step = NextStep::fail;
    int code = 0; // the exit code the decision used: 18 for a file that ended short
};

// Curl's exit codes after which another try may get further: could not resolve host, could not
// connect, partial file, timed out, TLS connect error, empty reply, send error, receive error.
bool is_retryable_code(int code);

Decision decide_after_run(const RunEnd& end, const TryState& state);

// The state for the next run after a retry or a restart decision.
TryState next_try(const TryState& state, NextStep step, std::uint64_t part_bytes);

} // namespace sdlfe
