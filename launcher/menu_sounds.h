// The two menu sounds: hover (the pointer or the focus moves onto an item) and click (an item is
// pressed). They are loaded and bound to the playback device once; playing is a clear and a put.
#pragma once

#include <SDL3/SDL.h>

#include <string>

namespace sdlfe {

struct MenuSounds {
    enum Which { hover = 0, click = 1 };

    SDL_AudioDeviceID device = 0;
    SDL_AudioStream* streams[2] = {nullptr, nullptr};
    Uint8* wav[2] = {nullptr, nullptr};
    Uint32 lengths[2] = {0, 0};
    bool enabled = false; // the run wants sounds (not a screenshot run, no "--nosound")
    bool tried = false;   // the opening was attempted; it never is twice

    MenuSounds() = default;
    ~MenuSounds();
    MenuSounds(const MenuSounds&) = delete;
    MenuSounds& operator=(const MenuSounds&) = delete;

    // Opens the device and loads "hover.wav" and "click.wav" from the assets folder, once, when
    // enabled. Whatever is missing stays silent.
    void open(const std::string& assets);
    // Plays the sound from its start (a sound still playing stops).
    void play(int which);
    void release();
};

} // namespace sdlfe
