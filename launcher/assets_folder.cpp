/*
 * Finds the launcher's assets folder as "assets/launcher" under SDL's base path, giving empty text
 * when the base path is unknown or that folder is absent.
 */
#include "launcher/assets_folder.h"

#include <SDL3/SDL_filesystem.h>
#include <filesystem>

namespace fs = std::filesystem;

namespace sdlfe {

std::string assets_folder()
{
    const char* base = SDL_GetBasePath();
    if (base == nullptr)
        return std::string();
    fs::path folder = fs::path(base) / "assets" / "launcher";
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return std::string();
    return folder.string();
}

} // namespace sdlfe
