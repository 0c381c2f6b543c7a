// Checking that bytes are UTF-8 before they are trusted as text.
#pragma once

#include <string_view>

namespace sdlfe {

// True when the bytes are well-formed UTF-8: no overlong forms, no encoded surrogates, nothing
// above U+10FFFF, no cut-off sequence.
bool is_valid_utf8(std::string_view bytes);

} // namespace sdlfe
