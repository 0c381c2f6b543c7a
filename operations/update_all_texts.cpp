/*
 * Turns plain values into two texts of the UPDATE ALL list. at_work_text maps a job's phase and
 * byte counts to words, and failure_reason trims a job message for showing after "failed: ".
 */
#include "operations/update_all_texts.h"

#include <algorithm>

#include "common/ascii.h"

namespace sdlfe {

std::string at_work_text(bool job_exists, int phase, std::uint64_t received, std::uint64_t size)
{
    if (!job_exists)
        return "starting";
    switch (phase) {
    case 1: {
        if (size == 0)
            return "downloading";
        const std::uint64_t percent = received * 100 / size;
        // For example, 999 of 1000 bytes gives 99; the cap keeps a complete download below 100
        // until the phase moves on.
        return "downloading " + std::to_string(std::min<std::uint64_t>(percent, 99)) + "%";
    }
    case 2:
        return "checking and installing";
    case 3:
        return "setting up";
    default:
        return "starting";
    }
}

std::string failure_reason(const std::string& message)
{
    std::string reason = message;
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    if (!reason.empty())
        reason[0] = lower_ascii(reason[0]);
    return reason;
}

} // namespace sdlfe
