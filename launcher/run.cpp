// The run from its start to its end: the start-up, the frame loop until quit, then the frame
// statistics, the running job cancelled, the started games let go, and the choice handed back
// (with the window when the main game is handed to the caller).
#include <algorithm>
#include <cstdio>

#include "common/config.h"
#include "common/log_line.h"
#include "common/settings.h"
#include "launcher/launcher.h"
#include "platform/environment.h"

namespace sdlfe {

void Launcher::run(LauncherChoice& out)
{
    if (start_up()) {
        while (!quit)
            frame();
        end_run();
    }
    out = choice;
}

void Launcher::end_run()
{
    if (auto shot = qxkit::env::get("FL3_LAUNCHER_FRAME_SHOT"); shot && !shot->empty())
        screenshot(*shot);
    if (frames_drawn > 0) {
        const double seconds = std::max(static_cast<double>(SDL_GetTicksNS() - run_start_ns) / 1e9, 0.001);
        const char* name = renderer ? SDL_GetRendererName(renderer) : nullptr;
        log_linef("%d frames, %.1f a second; the draw %.2f ms, the present %.2f ms a frame (%s)", frames_drawn,
                  frames_drawn / seconds, frame_times.draw_ms / frames_drawn, frame_times.present_ms / frames_drawn,
                  name ? name : "-");
        if (vsync_on)
            log_linef("paced by vsync");
        else
            log_linef("paced by a timed sleep to %d a second",
                      static_cast<int>(setting(setting_index::frames_without_vsync)));
    }
    // The destructor joins the job later, after the window and the UI are gone.
    if (work)
        work->cancel.store(true);
    for (int slot = 0; slot < game_slots; ++slot) {
        if (!running[slot].process)
            continue;
        if (running[slot].watched) {
            wait_for_watched_game(slot);
        } else {
            // Releasing the handle does not stop the game: it keeps running.
            SDL_DestroyProcess(running[slot].process);
            running[slot] = RunningGame{};
        }
    }
    if (choice.kind == LauncherChoice::play) {
        if (!set_config_install(options.write_dir, choice.folder))
            log_linef("install= could not be written into fl3.cfg");
        release_renderer();
        SDL_FlushEvents(SDL_EVENT_WINDOW_FIRST, SDL_EVENT_WINDOW_LAST);
        choice.window = window;
        window = nullptr;
        if (choice.window)
            log_linef("its window goes on to the game");
    }
}

} // namespace sdlfe
