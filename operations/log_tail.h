// The last lines of a game's log, quoted in the launcher's log and status line when the game ends.
#pragma once

#include <string>
#include <vector>

namespace sdlfe {

// At most the last `count` non-blank lines of the file's last 64 KiB, in order, each without the
// tabs, carriage returns and blanks at its end. When the file is longer than that, the first
// piece is dropped, as the read may have begun inside it. Empty when the file cannot be read.
std::vector<std::string> read_log_tail(const std::string& path, unsigned count);

} // namespace sdlfe
