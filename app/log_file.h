// The launcher's log: standard output and standard error go into "<name>.log" in the write
// folder, and the previous run's log is kept as "<name>.old.log". Without a terminal both streams
// are simply redirected into the file; with one, the tee (log_tee.h) copies them to both.
#pragma once

#include <functional>
#include <string>

namespace sdlfe {

struct TryOutcome {
    bool enabled = false;   // false: nothing was tried
    bool succeeded = false; // an attempt answered 0
    int tries = 0;          // the try that ended the run
    int error = 0;          // the last attempt's error; 0 after success
    bool gave_up = false;   // every allowed try failed
};

// Calls `attempt` with the tries 1, 2, … up to max(count, 1) until it answers 0, with `wait`
// (when given) between two tries.
TryOutcome try_repeatedly(bool enabled, int count, const std::function<int(int)>& attempt,
                          const std::function<void()>& wait);

// The note for a previous log that could not be moved away; empty unless the outcome gave up.
std::string log_move_note(const TryOutcome& outcome, const std::string& path);

// Whether standard output or standard error is a terminal that a person may be reading.
bool has_console();

// Sends standard output and standard error into <dir>/<name>.log, after moving the previous log
// to <dir>/<name>.old.log. False when there is a console, `dir` is empty or the log cannot be
// opened; the streams are then left as they were.
bool log_to_file(const std::string& dir, const std::string& name);

} // namespace sdlfe
