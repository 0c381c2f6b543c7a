// Checks of a path the player picked or a game's kit found, made before the path is written
// anywhere: whether it holds only plain letters (what an old Windows code page can store) and
// whether it holds a line break (which would add a line to fl3.cfg or a record).
#pragma once

#include <string>

namespace sdlfe {

inline constexpr const char* line_break_refusal =
    "That path can't be used: its name holds a line break. Rename it and try again.";

// No byte of the text is 0x80 or above.
bool plain_letters(const std::string& path);

// A carriage return or a line feed is in the text.
bool holds_line_break(const std::string& path);

} // namespace sdlfe
