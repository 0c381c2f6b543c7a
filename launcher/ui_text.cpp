/*
 * Measures text for the launcher's UI in one of two font families and fits text into widths. Width
 * comes from LauncherUi::text_width. fit cuts text in its middle through cut_to_width, and
 * wrap_to_width fills lines greedily through wrap_words, with both using that width. widen_spaces
 * is separate from the measurer.
 */
#include "launcher/ui_text.h"

#include "launcher/launcher_ui.h"
#include "launcher/text_fit.h"

namespace sdlfe {

// With no UI bound, every text measures 0 and so always fits.
int Text::width(const std::string& text, int px) const { return ui == nullptr ? 0 : ui->text_width(text, px, body); }

std::string Text::fit(const std::string& text, int px, int width_px, size_t keep) const
{
    return cut_to_width(text, keep, width_px, [&](const std::string& t) { return width(t, px); });
}

std::vector<std::string> wrap_to_width(const Text& font, const std::string& text, int px, int width)
{
    return wrap_words(text, [&](std::string& word, std::string& line, std::vector<std::string>& lines) {
        // The first word on a line is always taken, so a word wider than width stands alone. Each
        // try measures the whole candidate line.
        if (line.empty()) {
            line = word;
            return;
        }
        std::string candidate = line + " " + word;
        if (font.width(candidate, px) <= width) {
            line = std::move(candidate);
        } else {
            lines.push_back(line);
            line = word;
        }
    });
}

std::string widen_spaces(const std::string& text, int face_px, int space_width)
{
    // For example, a 12 px face with a 2 px space gives 10 < 12 and is widened; a 3 px space gives
    // 15 and is left as it is.
    if (face_px < 1 || face_px > 23 || 5 * space_width >= face_px)
        return text;
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char c : text) {
        // The UTF-8 no-break space followed by a space adds two bytes per space; the reserve
        // covers a quarter of the text being spaces.
        if (c == ' ')
            out += "\xC2\xA0 ";
        else
            out += c;
    }
    return out;
}

} // namespace sdlfe
