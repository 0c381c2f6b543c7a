// Ending the games a test's launcher started. The launcher never stops a game and lets one still
// running go when it ends, so a test that leaves a game running kills and reaps it itself, before
// its temporary folder (which holds the game's program) is removed.
#pragma once

#include "launcher/launcher.h"

namespace fl3test {

// Kills every game still in the launcher's running slots, waits for its end and empties its slot.
void end_started_games(sdlfe::Launcher& launcher);

} // namespace fl3test
