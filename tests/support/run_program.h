// Runs a program as a black box: its arguments, its whole environment and its working folder are
// the test's choice, and what it wrote on its standard streams and how it ended come back.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace fl3test {

struct Run {
    std::string program;
    std::vector<std::string> args;          // after the program's own name
    std::map<std::string, std::string> env; // the child's whole environment
    std::string working_dir;                // empty: the test's own
    bool terminal = false;                  // standard output and error on one pseudo-terminal; `out` then holds both
    int timeout_ms = 120000; // only a guard against a hang: a loaded machine may take long
};

struct Ran {
    int exit_code = -1; // when the program exited
    int signal = 0;     // when a signal ended it
    bool timed_out = false;
    std::string out;
    std::string err;
};

// Starts the program with standard input empty and waits for its end, killing it at the time limit.
Ran run_program(const Run& run);

} // namespace fl3test
