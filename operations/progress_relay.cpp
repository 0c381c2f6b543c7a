/*
 * Turns a game operation's fraction-and-stage reports into calls on the job's progress callback.
 */
#include "operations/progress_relay.h"

namespace sdlfe {

StageProgress progress_relay(const own::ProgressCallback& progress)
{
    return [&progress](double fraction, const std::string& stage) {
        return !progress || progress(own::Progress{stage, fraction, ""});
    };
}

} // namespace sdlfe
