// A picture file as a fetched catalog's art may bring it, loaded as a plain picture, as the emblem
// and as a badge (the two that lose their dark surroundings).
#include <SDL3/SDL.h>

#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "launcher/picture.h"
#include "platform/whole_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path& folder = fl3fuzz::Scratch::fresh();
    for (const char* name : {"card.png", "emblem.png", "badge_fuzz.png"}) {
        fl3fuzz::require(sdlfe::write_text_file(folder / name, fl3fuzz::as_text(data, size)), "the picture is written");
        SDL_Surface* surface = sdlfe::load_picture(folder.string(), name);
        if (surface == nullptr)
            continue;
        fl3fuzz::require(surface->w > 0 && surface->h > 0, "a loaded picture has pixels");
        fl3fuzz::require(surface->format == SDL_PIXELFORMAT_ARGB8888, "a loaded picture is ARGB");
        SDL_DestroySurface(surface);
    }
    return 0;
}
