// Which curl program the launcher runs: only the system's own, never one found on the search path
// or beside the launcher, where anyone able to drop a file could replace it.
#pragma once

#include <string>

namespace sdlfe {

// The system's curl as UTF-8 text when it is an existing regular file (links followed); the
// empty text when there is none.
std::string curl_program();

} // namespace sdlfe
