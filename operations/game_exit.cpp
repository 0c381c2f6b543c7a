/*
 * Decides from a game's exit code, run time and first frame whether it failed at its start, and
 * turns that into a status line and its colour.
 */
#include "operations/game_exit.h"

#include <cstdint>

#include "net/download_texts.h"

namespace sdlfe {

bool early_failure(const GameExit& exit)
{
    if (exit.code == 0)
        return false;
    // A quiet game fails early when it ran for less than quiet_early_seconds; any other game fails
    // early when no first frame was seen.
    return exit.quiet ? exit.seconds < quiet_early_seconds : !exit.first_frame_seen;
}

std::string cut_detail(const std::string& detail)
{
    if (detail.size() <= detail_limit)
        return detail;
    return detail.substr(0, detail_limit - 3) + "...";
}

StatusLineText exit_status_line(const GameExit& exit, const std::string& detail)
{
    if (early_failure(exit) && !detail.empty())
        return {exit.name + " stopped at its start: " + detail, false};
    if (exit.code != 0)
        return {exit.name + " " + exit_code_text(static_cast<std::uint32_t>(exit.code)) +
                    (exit.quiet ? ": see its log." : ": see fl3.log."),
                false};
    if (exit.quiet || exit.first_frame_seen)
        return {exit.name + " closed.", true};
    return {"", true};
}

} // namespace sdlfe
