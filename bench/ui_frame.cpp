// Times the UI bridge on the main screen with ten game cards: a frame whose model did not change
// (show + layout, then render), a frame whose model changed, and the document's regeneration
// alone. The targets: an unchanged frame under 1% of a 60 Hz frame (167 us) in the bridge, a
// changed one under 5 ms. Drawing runs on SDL's software renderer; the pixels themselves are
// filled when the frame is presented, which is timed on its own as SDL's share.
#include <SDL3/SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "launcher/launcher_ui.h"
#include "launcher/ui_impl.h"

namespace {

using Clock = std::chrono::steady_clock;

// The best of five batches: the machine may be busy with other work, which only ever adds time.
double microseconds_each(int rounds, const std::function<void(int)>& step)
{
    double best = 1e300;
    for (int batch = 0; batch < 5; ++batch) {
        const auto start = Clock::now();
        for (int i = 0; i < rounds; ++i)
            step(batch * rounds + i);
        best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count() / rounds);
    }
    return best;
}

sdlfe::UiModel main_screen(int cards, const std::string& status)
{
    sdlfe::UiModel m;
    m.screen = "main";
    m.head = "main";
    m.heading = "IRONMARK";
    m.package = "Ironmark launcher 2.4.1";
    m.status = status;
    m.status_kind = "good";
    const char* badges[] = {"badge_fl3.png", "badge_jf.png", "badge_fl1.png", "badge_fl1o.png", "badge_kindling.png"};
    int index = 0;
    for (int k = 0; k < cards; ++k) {
        sdlfe::UiPanel p;
        p.badge = std::string(badges[k % 5]) + "?76";
        p.title = "GAME NUMBER " + std::to_string(k + 1);
        p.buttons = "panel" + std::to_string(k);
        p.section = k == 0 ? "BUILT ON FERROLANCE 3" : k == 5 ? "RE-RELEASED" : "";
        p.on = true;
        p.lines = {{"Ready, official \xC2\xB7 data 1.0, program v2.4.0", "amber", 0},
                   {"C:\\Games\\Ironmark\\game " + std::to_string(k), "dim", 0},
                   {"Update 2.5.0 is ready", "dim", 0}};
        m.panels.push_back(p);
        sdlfe::UiButton play;
        play.index = index++;
        play.label = k % 3 == 0 ? "PLAY" : "DOWNLOAD";
        play.style = "amber";
        play.enabled = true;
        sdlfe::UiButton gear;
        gear.index = index++;
        gear.style = "gear";
        gear.enabled = true;
        m.place_buttons[p.buttons] = {play, gear};
    }
    sdlfe::UiButton update;
    update.index = index++;
    update.label = "UPDATE ALL (3)";
    update.style = "amber updates pulse";
    update.enabled = true;
    sdlfe::UiButton quit;
    quit.index = index++;
    quit.label = "QUIT";
    quit.style = "flat";
    quit.enabled = true;
    m.place_buttons["row"] = {update, quit};
    return m;
}

} // namespace

int main()
{
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
    SDL_Init(SDL_INIT_VIDEO);
    const std::string assets =
        (std::filesystem::path(SDL_GetBasePath()).parent_path().parent_path() / "assets" / "launcher").string();
    SDL_Surface* surface = SDL_CreateSurface(854, 480, SDL_PIXELFORMAT_XRGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    sdlfe::LauncherUi ui;
    if (!ui.set_up(assets, assets + "/font.ttf", assets + "/font_body.ttf") || !ui.attach(renderer)) {
        std::fprintf(stderr, "bench_ui_frame: no document in %s\n", assets.c_str());
        return 1;
    }
    const sdlfe::UiModel still = main_screen(10, "Everything is up to date.");
    const sdlfe::UiModel other = main_screen(10, "Checking for updates...");
    ui.show(still, 0);
    ui.layout();
    ui.render();
    SDL_RenderPresent(renderer);

    const int rounds = 400;
    const double unchanged_show_layout = microseconds_each(rounds, [&](int) {
        ui.show(still, 0);
        ui.layout();
    });
    // render queues the document's drawing; SDL fills the pixels when the queue is flushed.
    double unchanged_render = 1e300, present = 1e300;
    for (int batch = 0; batch < 5; ++batch) {
        double queued = 0, filled = 0;
        for (int i = 0; i < rounds / 8; ++i) {
            ui.show(still, 0);
            ui.layout();
            const auto start = Clock::now();
            ui.render();
            const auto drawn = Clock::now();
            SDL_RenderPresent(renderer);
            queued += std::chrono::duration<double, std::micro>(drawn - start).count();
            filled += std::chrono::duration<double, std::micro>(Clock::now() - drawn).count();
        }
        unchanged_render = std::min(unchanged_render, queued / (rounds / 8));
        present = std::min(present, filled / (rounds / 8));
    }
    const double changed = microseconds_each(rounds / 16, [&](int i) {
        ui.show(i % 2 == 0 ? other : still, 0);
        ui.layout();
        ui.render();
    });
    auto& inside = sdlfe::impl_of(ui);
    const double regeneration = microseconds_each(rounds / 16, [&](int) { inside.build(); });
    const double hover = microseconds_each(rounds / 16, [&](int i) {
        ui.show(still, i % 2 == 0 ? 0 : 2);
        ui.layout();
    });

    const double frame = 1e6 / 60.0;
    std::printf("bench_ui_frame: main screen, 10 cards, 854 x 480, software renderer\n");
    std::printf("  unchanged frame, show + layout: %8.1f us (%5.2f%% of a 60 Hz frame)\n", unchanged_show_layout,
                100.0 * unchanged_show_layout / frame);
    std::printf("  unchanged frame, render (queued): %6.1f us (%5.2f%% of a 60 Hz frame)\n", unchanged_render,
                100.0 * unchanged_render / frame);
    std::printf("  SDL filling the pixels (present): %6.1f us\n", present);
    std::printf("  changed model, show + layout + render: %6.2f ms (target 5 ms)\n", changed / 1000.0);
    std::printf("  another highlight, show + layout: %6.2f ms\n", hover / 1000.0);
    std::printf("  the document's regeneration alone: %6.2f ms\n", regeneration / 1000.0);
    ui.shut_down();
    SDL_DestroyRenderer(renderer);
    SDL_DestroySurface(surface);
    SDL_Quit();
    return 0;
}
