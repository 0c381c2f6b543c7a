#include "net/net_log.h"

#include <cstdio>

namespace sdlfe {

void log_launcher_line(const std::string& text)
{
    std::string line = "fl3: launcher: " + text + "\n";
    // One write per line, so lines of concurrent threads do not interleave.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

} // namespace sdlfe
