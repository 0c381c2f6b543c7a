/*
 * Chooses the title and body font paths: a file in the assets folder comes first, then the first
 * regular file in a fixed list of system paths, and the body font falls back to whatever the title
 * search finds.
 */
#include "launcher/fonts.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/log_line.h"
#include "common/paths.h"

namespace sdlfe {
namespace {

// The same list on every platform; paths that do not exist here are simply skipped.
constexpr const char* system_fonts[] = {
    "C:/Windows/Fonts/bahnschrift.ttf",
    "C:/Windows/Fonts/arialbd.ttf",
    "/System/Library/Fonts/Supplemental/DIN Condensed Bold.ttf",
    "/System/Library/Fonts/Supplemental/Arial Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf",
    "/usr/share/fonts/liberation-narrow/LiberationSansNarrow-Bold.ttf",
    "/usr/share/fonts/liberation/LiberationSansNarrow-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSansCondensed-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSansCondensed-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
};

// A font must be a file: a folder that happens to carry a font's name would only fail later.
bool is_font_file(const std::string& path)
{
    // The error_code overload gives false instead of throwing for a missing or unreadable path.
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

} // namespace

std::string find_font(const std::string& assets)
{
    if (!assets.empty()) {
        const std::string own = join_path(assets, "font.ttf");
        if (is_font_file(own))
            return own;
    }
    // The list is tried in order and the first regular file wins.
    for (const char* path : system_fonts)
        if (is_font_file(path))
            return path;
    return std::string();
}

std::string find_body_font(const std::string& assets)
{
    if (!assets.empty()) {
        const std::string own = join_path(assets, "font_body.ttf");
        if (is_font_file(own))
            return own;
    }
    // Without its own file the body font is the title font's file, or empty when that search found
    // nothing too.
    return find_font(assets);
}

FontPaths find_fonts(const std::string& assets)
{
    FontPaths paths;
    paths.title = find_font(assets);
    log_linef("font %s", paths.title.empty() ? "none found: its text will be blank" : paths.title.c_str());
    paths.body = find_body_font(assets);
    log_linef("small lines' font %s", paths.body.empty() ? "none found" : paths.body.c_str());
    // stdout is flushed so the lines written so far leave its buffer before start-up goes on.
    std::fflush(stdout);
    return paths;
}

} // namespace sdlfe
