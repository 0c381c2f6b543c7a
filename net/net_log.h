// The download services' log lines: one line each on standard output, "fl3: launcher: " first.
#pragma once

#include <string>

namespace sdlfe {

void log_launcher_line(const std::string& text);

} // namespace sdlfe
