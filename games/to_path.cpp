#include "games/to_path.h"

namespace sdlfe {

// The process runs with UTF-8 as its file-system code page, so a text's bytes are the path's.
std::filesystem::path to_path(const char* text) { return std::filesystem::path(text == nullptr ? "" : text); }

} // namespace sdlfe

namespace sdlfe::games {

std::string text_of(const std::filesystem::path& path) { return path.string(); }

} // namespace sdlfe::games
