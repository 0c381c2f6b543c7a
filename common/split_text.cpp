/*
 * Splits text at a separator byte into views that point into the caller's text; text_lines also
 * trims a trailing carriage return from each piece.
 */
#include "common/split_text.h"

namespace sdlfe {

std::vector<std::string_view> split_at(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t end = text.find(separator);
        pieces.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return pieces;
        // Skips the separator, so a text that ends with one leaves an empty view that becomes the
        // final piece.
        text.remove_prefix(end + 1);
    }
}

std::vector<std::string_view> text_lines(std::string_view text)
{
    std::vector<std::string_view> lines = split_at(text, '\n');
    for (std::string_view& line : lines)
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
    return lines;
}

} // namespace sdlfe
