// Removing a temporary file (curl's output, a part file, a download that did not verify) where a
// failure changes nothing the caller could act on.
#pragma once

#include <string>

namespace sdlfe {

void remove_quietly(const std::string& path);

} // namespace sdlfe
