#include "launcher/launcher.h"

#include <cstdlib>

#include <SDL3/SDL_process.h>

#include "common/closing.h"
#include "platform/environment.h"

namespace sdlfe {

Launcher::Launcher(const LauncherOptions& launcher_options) : options(launcher_options)
{
    title_text = Text{&ui, false};
    body_text = Text{&ui, true};
    if (auto frames = qxkit::env::get("FL3_LAUNCHER_FRAMES"))
        frame_limit = std::atoi(frames->c_str());
    pick_other = qxkit::env::get("FL3_LAUNCHER_PICK_OTHER").has_value();
    // Fetches and captured runs started from here on must not stop at once.
    set_closing(false);
}

Launcher::~Launcher()
{
    // Workers stop at their next check of the flag, so the joins below end soon.
    set_closing(true);
    if (catalog_fetch.thread.joinable())
        catalog_fetch.thread.join();
    // The detached asks are never joined: a bounded wait for their answers, then they keep their
    // own records alive.
    for (int round = 0; round < 100; ++round) {
        bool settled = true;
        for (const auto& ask : later_asks)
            if (ask && !ask->ready.load())
                settled = false;
        if (settled)
            break;
        SDL_Delay(10);
    }
    releases_check.reset();
    self_update_check.reset();
    release_renderer();
    if (window)
        SDL_DestroyWindow(window);
    window = nullptr;
    for (std::thread& thread : status_threads)
        if (thread.joinable())
            thread.join();
    for (std::thread& thread : count_threads)
        if (thread.joinable())
            thread.join();
    sounds.release();
    // A game still in its slot keeps running; only the launcher's handle on it is freed. A run
    // that ended normally has emptied the slots already.
    for (RunningGame& slot : running)
        if (slot.process) {
            SDL_DestroyProcess(slot.process);
            slot.process = nullptr;
        }
    // The members go in reverse order; work's destructor cancels and joins a job still running.
}

void Launcher::release_renderer()
{
    if (event_watch_added)
        SDL_RemoveEventWatch(&Launcher::event_watch, this);
    event_watch_added = false;
    ui.shut_down();
    if (renderer)
        SDL_DestroyRenderer(renderer);
    renderer = nullptr;
}

} // namespace sdlfe
