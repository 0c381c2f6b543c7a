// Crash reports: when the launcher dies of an uncaught exception, a fault or an abort, it says so
// on standard error (so the log carries it) and, where a person may be there, shows an error box
// that names the log. Also the "--crash-box" mode, which only shows a given text in such a box.
#pragma once

#include <string>

namespace sdlfe {

// Exit code of a crash test run (FL3_CRASH_TEST), whatever the crash.
inline constexpr int crash_test_exit_code = 70;
// Exit code after an abort.
inline constexpr int aborted_exit_code = 3;

// True when the command line is exactly the program, "--crash-box" and one text: that text is
// shown in an error box, and the answer comes once the box is closed.
bool crash_box_mode(int argc, char** argv);

// Installs the handlers of uncaught exceptions, faults and aborts, naming `program_name` in their
// lines and `log_path` in the box; `show_box` allows the box (FL3_LAUNCHER_WATCHES forbids it).
// When FL3_CRASH_TEST is set, crashes at once: "abort" aborts, anything else writes to address 0.
void install_crash_handlers(const std::string& program_name, const std::string& log_path, bool show_box);

} // namespace sdlfe
