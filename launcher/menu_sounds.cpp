/*
 * Opens the playback device once, loads the two WAV files into memory and gives each its own audio
 * stream, bound to the device, that converts from the file's format to the device's. play empties
 * a stream and queues the whole sound again, so a repeated hover restarts instead of piling up.
 */
#include "launcher/menu_sounds.h"

#include <cstdio>

#include "common/log_line.h"
#include "common/paths.h"
#include "common/settings.h"
#include "platform/environment.h"

namespace sdlfe {

MenuSounds::~MenuSounds() { release(); }

void MenuSounds::open(const std::string& assets)
{
    // tried is set before any step can fail, so a failed open is never attempted again.
    if (!enabled || tried)
        return;
    tried = true;
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO))
        return;
    const float gains[2] = {static_cast<float>(setting(setting_index::sound_hover_volume)),
                            static_cast<float>(setting(setting_index::sound_select_volume))};
    if (assets.empty())
        return;
    device = SDL_OpenAudioDevice(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, nullptr);
    if (device == 0)
        return;
    SDL_AudioSpec device_spec{};
    SDL_GetAudioDeviceFormat(device, &device_spec, nullptr);
    // When muted, the sounds still load and play at gain 0, so the rest of the code behaves the
    // same.
    const bool muted = qxkit::env::get("FL3_LAUNCHER_MUTE").has_value();
    const char* names[2] = {"hover.wav", "click.wav"};
    int available = 0;
    for (int i = 0; i < 2; ++i) {
        SDL_AudioSpec wav_spec{};
        if (!SDL_LoadWAV(join_path(assets, names[i]).c_str(), &wav_spec, &wav[i], &lengths[i]))
            continue;
        streams[i] = SDL_CreateAudioStream(&wav_spec, &device_spec);
        if (streams[i] == nullptr)
            continue;
        if (!SDL_BindAudioStream(device, streams[i])) {
            SDL_DestroyAudioStream(streams[i]);
            streams[i] = nullptr;
            continue;
        }
        SDL_SetAudioStreamGain(streams[i], muted ? 0.0f : gains[i]);
        ++available;
    }
    // With neither sound loaded the device is closed again, so nothing stays open for play or
    // release.
    if (available > 0) {
        log_linef("the menu's sounds from %s (%d of 2)", assets.c_str(), available);
        std::fflush(stdout);
    } else {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
}

void MenuSounds::play(int which)
{
    if (which < 0 || which > 1 || streams[which] == nullptr)
        return;
    SDL_ClearAudioStream(streams[which]);
    SDL_PutAudioStreamData(streams[which], wav[which], static_cast<int>(lengths[which]));
}

void MenuSounds::release()
{
    for (int i = 0; i < 2; ++i) {
        if (streams[i] != nullptr)
            SDL_DestroyAudioStream(streams[i]);
        streams[i] = nullptr;
        // SDL_free of null does nothing, so a sound that never loaded needs no check.
        SDL_free(wav[i]);
        wav[i] = nullptr;
        lengths[i] = 0;
    }
    if (device != 0)
        SDL_CloseAudioDevice(device);
    device = 0;
}

} // namespace sdlfe
