// Page models that stand for each kind of screen, as the screens build them, for the UI tests,
// the screenshot tool and their pictures.
#pragma once

#include <string>
#include <vector>

#include "launcher/ui_model.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace fl3test {

struct SampleModel {
    std::string name; // a file-name-safe label, such as "main" or "confirm-place"
    sdlfe::UiModel model;
    int highlight = -1;
};

std::vector<SampleModel> sample_models();
// The main screen with count game cards (count from 1 to 10).
sdlfe::UiModel sample_main(int count);

// Adds a button to a place, with the next free item index.
sdlfe::UiButton& add_button(sdlfe::UiModel& model, const std::string& place, const std::string& label,
                            const std::string& sub = "", const std::string& style = "plate", bool enabled = true);

// Writes a surface as a PNG file; false when it cannot.
bool save_png(SDL_Surface* surface, const std::string& path);

// SDL's software renderer drawing into a surface of the given size, as a screenshot run draws.
class SoftwareScreen {
public:
    SoftwareScreen(int width, int height);
    ~SoftwareScreen();
    SoftwareScreen(const SoftwareScreen&) = delete;
    SoftwareScreen& operator=(const SoftwareScreen&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    // The colour drawn at a point, as r, g, b.
    struct Rgb {
        int r = 0, g = 0, b = 0;
        bool operator==(const Rgb&) const = default;
    };
    Rgb pixel(int x, int y) const;

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

} // namespace fl3test
