// Draws the sample page models at 854 x 480 and 1708 x 960 on SDL's software renderer and saves
// each as a PNG, to look at the launcher's screens without a window.
// ui_shots [output folder] [assets folder]; defaults: ui-shots and assets/launcher in the build.
#include <SDL3/SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "launcher/launcher_ui.h"
#include "support/ui_samples.h"

// Renders every sample page model at two sizes into an off-screen surface through SDL's software
// renderer and writes one PNG per model and size, counting the pictures written. A failed UI
// set-up or attach ends the run with code 1; a picture that cannot be saved is only reported.
int main(int argc, char** argv)
{
    // The dummy driver lets SDL start video with no display.
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "ui_shots: SDL: %s\n", SDL_GetError());
        return 1;
    }
    // The base path ends in a separator, so the first parent_path drops it and the second reaches
    // the folder above the program's.
    const std::string build = std::filesystem::path(SDL_GetBasePath()).parent_path().parent_path().string();
    const std::string out = argc > 1 ? argv[1] : build + "/ui-shots";
    const std::string assets = argc > 2 ? argv[2] : build + "/assets/launcher";
    std::filesystem::create_directories(out);
    const int sizes[][2] = {{854, 480}, {1708, 960}};
    int written = 0;
    for (const auto& size : sizes) {
        SDL_Surface* surface = SDL_CreateSurface(size[0], size[1], SDL_PIXELFORMAT_XRGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        sdlfe::LauncherUi ui;
        if (!ui.set_up(assets, assets + "/font.ttf", assets + "/font_body.ttf") || !ui.attach(renderer)) {
            std::fprintf(stderr, "ui_shots: the document cannot be loaded from %s\n", assets.c_str());
            return 1;
        }
        for (const auto& sample : fl3test::sample_models()) {
            ui.show(sample.model, sample.highlight);
            // When layout answers true, the model is shown and laid out once more before drawing.
            if (ui.layout()) {
                ui.show(sample.model, sample.highlight);
                ui.layout();
            }
            ui.render();
            SDL_RenderPresent(renderer);
            // For example "main-854.png" for the sample "main" at 854 wide.
            const std::string path = out + "/" + sample.name + "-" + std::to_string(size[0]) + ".png";
            if (fl3test::save_png(surface, path))
                ++written;
            else
                std::fprintf(stderr, "ui_shots: %s cannot be written\n", path.c_str());
        }
        // The UI lets go before the renderer, and the renderer before the surface it draws into.
        ui.shut_down();
        SDL_DestroyRenderer(renderer);
        SDL_DestroySurface(surface);
    }
    std::printf("ui_shots: %d pictures in %s\n", written, out.c_str());
    SDL_Quit();
    return 0;
}
