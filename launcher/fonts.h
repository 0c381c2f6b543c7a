// Finding the launcher's two fonts: the title font (headings, buttons, cards) and the body font
// (the small lines). The assets folder's own fonts come first, then a fixed list of system fonts.
#pragma once

#include <string>

namespace sdlfe {

// The title font: "font.ttf" in the assets folder (when the folder is given), else the first of
// the fixed list of system fonts that is there; empty when none is. Only regular files count.
std::string find_font(const std::string& assets);

// The body font: "font_body.ttf" in the assets folder when it is there, else as find_font.
std::string find_body_font(const std::string& assets);

struct FontPaths {
    std::string title;
    std::string body;
};

// Both fonts, with the start-up's two log lines about them.
FontPaths find_fonts(const std::string& assets);

} // namespace sdlfe
