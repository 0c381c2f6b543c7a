// The progress relay of the game jobs (installing a release, installing a downloaded file, getting
// the original game files): a fraction and a stage text from a game operation become the job's
// progress (with an empty detail), and the job's answer (false: stop) goes back to it.
#pragma once

#include <functional>
#include <string>

#include "launcher/work.h"

namespace sdlfe {

using StageProgress = std::function<bool(double fraction, const std::string& stage)>;

// Valid while `progress` lives; an empty callback always answers true.
StageProgress progress_relay(const own::ProgressCallback& progress);

} // namespace sdlfe
