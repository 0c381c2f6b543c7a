// Folder texts (UTF-8) become file-system paths here, through the program's file-system code page.
#pragma once

#include <filesystem>
#include <string>

namespace sdlfe {

std::filesystem::path to_path(const char* text);
inline std::filesystem::path to_path(const std::string& text) { return to_path(text.c_str()); }

namespace games {
// A path turned back into the folder text that names it in reasons, records and log lines.
std::string text_of(const std::filesystem::path& path);
} // namespace games

} // namespace sdlfe
