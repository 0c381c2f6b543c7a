/*
 * Ends each game process still held in the launcher's running slots: it kills the process
 * forcibly, waits for it, destroys the handle and clears the slot.
 */
#include "support/started_games.h"

#include <SDL3/SDL_process.h>

namespace fl3test {

void end_started_games(sdlfe::Launcher& launcher)
{
    for (sdlfe::Launcher::RunningGame& slot : launcher.running)
        if (slot.process) {
            SDL_KillProcess(slot.process, true);
            SDL_WaitProcess(slot.process, true, nullptr);
            SDL_DestroyProcess(slot.process);
            slot.process = nullptr;
        }
}

} // namespace fl3test
