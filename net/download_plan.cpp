#include "net/download_plan.h"

namespace sdlfe {

bool is_retryable_code(int code)
{
    switch (code) {
    case 6:
    case 7:
    case 18:
    case 28:
    case 35:
    case 52:
    case 55:
    case 56:
        return true;
    default:
        return false;
    }
}

Decision decide_after_run(const RunEnd& end, const TryState& state)
{
    const int c = end.exit_code;
    const bool is_short = end.expected_size != 0 && c == 0 && end.part_bytes < end.expected_size;
    const NextStep give_up = c == 0 ? NextStep::finish : NextStep::fail;
    if (c == 0 && !is_short)
        return {NextStep::finish, c};
    if (c == -1 || end.file_address)
        return {give_up, c};

    const int code = is_short ? 18 : c;
    if (!is_retryable_code(code)) {
        // A server that cannot continue the part file (416 for the range asked, or one that
        // ignores ranges, which curl refuses with 33) gets one chance to send it from the start.
        bool refused_range =
            (code == 22 && end.output.size() >= 3 && end.output.find("416") != std::string::npos) || code == 33;
        if (state.resuming && !state.restarted && refused_range)
            return {NextStep::restart, code};
        return {give_up, code};
    }
    if (state.try_number >= 5 || (state.try_number >= 2 && end.part_bytes <= state.bytes_before))
        return {give_up, code};
    return {NextStep::retry, code};
}

TryState next_try(const TryState& state, NextStep step, std::uint64_t part_bytes)
{
    TryState next = state;
    next.try_number += 1;
    if (step == NextStep::restart) {
        next.restarted = true;
        next.resuming = false;
    } else {
        next.resuming = part_bytes > 0;
        next.bytes_before = part_bytes;
    }
    return next;
}

} // namespace sdlfe
