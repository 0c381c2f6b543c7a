// Drawing a frame of the launcher: the page model built afresh and shown, the live-resize redraw,
// and the frame shot.
#include "launcher/launcher.h"

namespace sdlfe {

void Launcher::draw()
{
    // The list may have moved under a still pointer.
    if (focus < 0 && press_on_nothing)
        hover = ui.item_under_pointer();
    int highlight = focus >= 0 ? focus : hover;
    if (highlight < 0 || highlight >= static_cast<int>(items.size()) || !items[static_cast<size_t>(highlight)].enabled)
        highlight = -1;
    ui.show(model(), highlight);
    if (ui.layout()) {
        // The scale changed: texts fitted to widths are fitted again in the same frame.
        ui.show(model(), highlight);
        (void)ui.layout();
    }
    items_changed = false;
}

bool SDLCALL Launcher::event_watch(void* userdata, SDL_Event* event)
{
    auto* self = static_cast<Launcher*>(userdata);
    if (event->type == SDL_EVENT_WINDOW_EXPOSED && event->window.data1 == 1 && self->renderer && self->window &&
        event->window.windowID == SDL_GetWindowID(self->window)) {
        self->draw();
        self->ui.render();
        SDL_RenderPresent(self->renderer);
    }
    return true;
}

void Launcher::screenshot(const std::string& path)
{
    if (!renderer)
        return;
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 854, 480);
    if (target)
        SDL_SetRenderTarget(renderer, target);
    draw();
    ui.render();
    if (target) {
        SDL_Surface* pixels = SDL_RenderReadPixels(renderer, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        if (pixels) {
            SDL_Surface* converted = SDL_ConvertSurface(pixels, SDL_PIXELFORMAT_XRGB8888);
            if (converted) {
                (void)SDL_SaveBMP(converted, path.c_str());
                SDL_DestroySurface(converted);
            }
            SDL_DestroySurface(pixels);
        }
        SDL_DestroyTexture(target);
    } else {
        SDL_SetRenderTarget(renderer, nullptr);
    }
    // Laid out for the window once more.
    draw();
}

} // namespace sdlfe
