/*
 * Loads a PNG by reading the whole file, decoding it to RGBA through libpng's simplified API and
 * converting the result to ARGB8888. load_picture first refuses names that could leave the folder,
 * then, for the emblem and for badge pictures with no transparent pixel, crops to the bright area
 * and derives alpha from brightness. Every other picture comes back as decoded.
 */
#include "launcher/picture.h"

#include <SDL3/SDL.h>
#include <png.h>

#include <algorithm>
#include <cstring>

#include "common/paths.h"

namespace sdlfe {
namespace {

SDL_Surface* read_png(const std::string& path)
{
    size_t size = 0;
    void* bytes = SDL_LoadFile(path.c_str(), &size);
    if (bytes == nullptr)
        return nullptr;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    SDL_Surface* surface = nullptr;
    // The header alone sets how much the pixels take, so it is judged before any is set aside.
    if (png_image_begin_read_from_memory(&image, bytes, size) != 0 && image.width <= largest_picture_side &&
        image.height <= largest_picture_side) {
        image.format = PNG_FORMAT_RGBA;
        surface =
            SDL_CreateSurface(static_cast<int>(image.width), static_cast<int>(image.height), SDL_PIXELFORMAT_RGBA32);
        if (surface != nullptr &&
            png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr) == 0) {
            SDL_DestroySurface(surface);
            surface = nullptr;
        }
    }
    // The file's bytes and libpng's state are freed on every path, whether decoding succeeded or
    // not.
    png_image_free(&image);
    SDL_free(bytes);
    if (surface == nullptr)
        return nullptr;
    // ARGB8888 puts alpha in bits 24 to 31 and red in 16 to 23, the layout brightness and
    // fully_opaque read from each pixel.
    SDL_Surface* converted = SDL_ConvertSurface(surface, SDL_PIXELFORMAT_ARGB8888);
    SDL_DestroySurface(surface);
    return converted;
}

uint32_t* row_of(SDL_Surface* surface, int y)
{
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                       static_cast<ptrdiff_t>(y) * surface->pitch);
}

int brightness(uint32_t pixel)
{
    // Brightness is the largest of red, green and blue; alpha plays no part.
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return std::max(r, std::max(g, b));
}

bool fully_opaque(SDL_Surface* surface)
{
    for (int y = 0; y < surface->h; ++y) {
        const uint32_t* row = row_of(surface, y);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] >> 24) != 0xFF)
                return false;
    }
    return true;
}

// Crops the picture to its pixels brighter than 24 and makes dark pixels transparent: alpha rises
// from 0 at brightness 18 to 255 at brightness 60.
SDL_Surface* cut_dark_surroundings(SDL_Surface* loaded)
{
    // The box starts empty (left past the right edge, right at -1); a picture with no pixel
    // brighter than 24 keeps right at -1 and comes back uncropped, its alpha unchanged.
    int left = loaded->w, top = loaded->h, right = -1, bottom = -1;
    for (int y = 0; y < loaded->h; ++y) {
        const uint32_t* row = row_of(loaded, y);
        for (int x = 0; x < loaded->w; ++x) {
            if (brightness(row[x]) > 24) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return loaded;
    SDL_Surface* cropped = SDL_CreateSurface(right - left + 1, bottom - top + 1, SDL_PIXELFORMAT_ARGB8888);
    // If the cropped surface cannot be made, the decoded picture is returned as it is.
    if (cropped == nullptr)
        return loaded;
    for (int y = 0; y < cropped->h; ++y)
        std::memcpy(row_of(cropped, y), row_of(loaded, top + y) + left, static_cast<size_t>(cropped->w) * 4);
    // The original is freed only after its rows are copied; from here the caller owns the cropped
    // surface.
    SDL_DestroySurface(loaded);
    for (int y = 0; y < cropped->h; ++y) {
        uint32_t* row = row_of(cropped, y);
        for (int x = 0; x < cropped->w; ++x) {
            // 4590 is 255 times 18 and 42 is 60 minus 18, so alpha is 255 (b - 18) / 42:
            // brightness 30 gives t = 3060 and alpha 72, brightness 60 gives t = 10710 and alpha
            // 255, and t below -41 or above 10751 is held at 0 or 255.
            const long t = 255L * brightness(row[x]) - 4590;
            const long alpha = t < -41 ? 0 : t > 10751 ? 255 : t / 42;
            row[x] = (row[x] & 0x00FFFFFFu) | (static_cast<uint32_t>(std::max(0L, alpha)) << 24);
        }
    }
    return cropped;
}

} // namespace

bool is_plain_picture_name(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

SDL_Surface* load_picture(const std::string& folder, const std::string& name)
{
    if (!is_plain_picture_name(name))
        return nullptr;
    const std::string path = join_path(folder, name);
    SDL_Surface* loaded = read_png(path);
    if (loaded == nullptr)
        return nullptr;
    const bool emblem = name == "emblem.png";
    // rfind from position 0 matches only at the start, so this tests that the name begins with
    // "badge_".
    const bool badge = name.rfind("badge_", 0) == 0;
    if (!emblem && !(badge && fully_opaque(loaded)))
        return loaded;
    return cut_dark_surroundings(loaded);
}

} // namespace sdlfe
