// The runner for programs that talk to the launcher through pipes (a game's setup tasks and its
// own update): standard output becomes lines, a cancel is asked for on standard input, and a
// deadline ends a program that does not stop.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sdlfe::games {

struct PipedRun {
    bool canceled = false; // the runner asked the program to cancel
    bool killed = false;   // the runner killed the program at its deadline
    int exit_code = 0;     // once it ended, also after a kill (a signal death is negative)
};

// Runs `program` with `args`, standard input and output piped, standard error left to the
// launcher's own. Every line of output (without its line feed, at most 65536 bytes kept; a last
// line without a line feed is dropped; the log says when a line was cut) goes to `on_line`. `go_on` is asked every 20
// ms; its first false writes "cancel\n" to the program and gives it 30 s more. With `seconds` above 0 the program is
// killed once they have passed. True when the program was started, whatever its end; false when `program` is empty or
// it could not be created (SDL's error text says why).
[[nodiscard]] bool run_piped(const std::string& program, const std::vector<std::string>& args, int seconds,
                             const std::function<void(const std::string&)>& on_line, const std::function<bool()>& go_on,
                             PipedRun& run);

} // namespace sdlfe::games
