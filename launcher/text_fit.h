// Fitting texts into the launcher's fixed boxes against a measure of their width in pixels:
// cutting out the middle of a line, wrapping at spaces and clamping to a number of lines. Every
// cut falls on a character boundary, so the results stay valid UTF-8.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace sdlfe {

// Width in pixels of a text; must answer 0 for the empty text.
using Measure = std::function<int(const std::string&)>;

// Keeps the text on one line by putting "..." in place of bytes from its middle, two fifths of
// what stays coming from the start and the rest from the end. The first keep characters stay
// whole; a text that fits, or that has nothing after its kept start, comes back unchanged.
std::string cut_to_width(const std::string& text, size_t keep, int width, const Measure& measure);

// Breaks the text into lines at spaces (runs of spaces vanish) and line feeds (each gives a line);
// a word wider than a line is broken between characters.
std::vector<std::string> wrap_lines(const std::string& text, int width, const Measure& measure);

// Shortens the text so that wrap_lines makes at most max_lines lines of it, ending it with "…"
// at a word boundary when one lies within 16 bytes. cut, when given, tells whether it shortened.
std::string clamp_lines(const std::string& text, int max_lines, int width, const Measure& measure, bool* cut);

// How a wrap puts one word (never empty) into the current line, emitting full lines.
using PlaceWord = std::function<void(std::string& word, std::string& line, std::vector<std::string>& lines)>;

// Reads a text the way every wrap does: a space ends a word (runs of spaces vanish), a line feed
// ends the word and then the line (also an empty one), any other byte (tabs and carriage returns
// too) belongs to the word; a last line that is not empty is emitted at the end.
std::vector<std::string> wrap_words(const std::string& text, const PlaceWord& place);

// A byte that continues a UTF-8 character (0x80 to 0xBF).
inline bool is_continuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

} // namespace sdlfe
