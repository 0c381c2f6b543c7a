// Measuring texts in one of the UI's two font families, and the fitting that goes with it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sdlfe {

class LauncherUi;

// A measurer bound to a LauncherUi and one family: "title" (body false) or "body" (body true).
// A small value, copied freely; it does not own the UI.
struct Text {
    const LauncherUi* ui = nullptr;
    bool body = false;

    int width(const std::string& text, int px) const;
    // The text cut in its middle to width pixels at px pixels, keeping its first keep characters.
    std::string fit(const std::string& text, int px, int width, size_t keep) const;
};

// Breaks a text into lines at spaces in the family of font at px pixels; never breaks a word, so a
// word wider than the width stands alone on its line.
std::vector<std::string> wrap_to_width(const Text& font, const std::string& text, int px, int width);

// The text with each space made a no-break space and a space when the face is small (1 to 23 px)
// and its space is very narrow (five of them narrower than the size), so words stand apart.
std::string widen_spaces(const std::string& text, int face_px, int space_width);

} // namespace sdlfe
