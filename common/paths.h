// Small path utilities over the program's own path texts, which are UTF-8 with '/' between parts.
#pragma once

#include <string>

namespace sdlfe {

// b when a is empty; a + b when a ends with '/'; else a + "/" + b.
std::string join_path(const std::string& a, const std::string& b);

} // namespace sdlfe
