// The launcher's log lines: "fl3: launcher: " and the text, one line each. Every part of the
// program writes its lines here; the entry's log file or console tee carries them on from there.
#pragma once

#include <string_view>

namespace sdlfe {

enum class LogTo { output, errors }; // standard output, or standard error for a fault of the program itself

// One write per line, flushed at once, so lines of concurrent threads do not interleave and a
// crash loses none.
void log_line(std::string_view text, LogTo to = LogTo::output);

// The same with printf formatting; `format` holds no prefix and no line end.
[[gnu::format(printf, 1, 2)]] void log_linef(const char* format, ...);

// A line about a started game's first frame or exit: "fl3launcher: " and the text.
[[gnu::format(printf, 1, 2)]] void game_log_linef(const char* format, ...);

} // namespace sdlfe
