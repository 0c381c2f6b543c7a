// Cutting a text into its pieces: the parts of a path, the lines of a file.
#pragma once

#include <string_view>
#include <vector>

namespace sdlfe {

// The pieces of `text` between `separator` bytes, in order, empty ones included: n separators give
// n + 1 pieces, so "" gives one empty piece and "a\n" gives "a" and "". The pieces point into `text`.
std::vector<std::string_view> split_at(std::string_view text, char separator);

// The lines of a text: its pieces between line feeds, each without the carriage return a line
// written with CR LF ends in.
std::vector<std::string_view> text_lines(std::string_view text);

} // namespace sdlfe
