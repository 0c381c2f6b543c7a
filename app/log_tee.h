// The console tee: with a terminal attached, standard output and standard error each go through a
// pipe whose reader thread copies every byte to the terminal and into the log file.
#pragma once

#include <memory>
#include <string>

namespace sdlfe {

class LogTee {
public:
    LogTee();
    ~LogTee();
    LogTee(const LogTee&) = delete;
    LogTee& operator=(const LogTee&) = delete;

    // Moves the previous log to <dir>/<name>.old.log, opens a new <dir>/<name>.log and tees both
    // streams into it. A stream whose pipe or reader thread cannot be made is left untouched. False,
    // with nothing kept open, when the log cannot be opened or neither stream could be teed.
    bool start(const std::string& dir, const std::string& name);

    // Puts both streams back, lets the reader threads copy what is pending and closes the log.
    void stop();

    struct State;
    struct Stream;

private:
    static void copy_stream(State& state, Stream& stream);
    std::unique_ptr<State> state;
};

} // namespace sdlfe
