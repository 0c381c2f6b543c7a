// One run of the system's curl as a child process: standard input none, standard output piped to
// the launcher with standard error joined to it. The body always goes to a file named on curl's
// command line, so the pipe carries only curl's few lines of diagnostics. Shared by the text fetch
// and the file download; the process is released on every path.
#pragma once

#include <string>
#include <vector>

#include <SDL3/SDL_process.h>

namespace sdlfe {

class CurlRun {
public:
    CurlRun() = default;
    ~CurlRun();
    CurlRun(const CurlRun&) = delete;
    CurlRun& operator=(const CurlRun&) = delete;

    // Starts curl with `args` (the program first). False with "curl could not be started (...)".
    [[nodiscard]] bool start(const std::vector<std::string>& args, std::string& error);
    // Whether curl has ended, without waiting; when it has, `exit_code` is its code (-1 when it
    // cannot be read) and the rest of its output has been read.
    [[nodiscard]] bool ended(int& exit_code);
    // Reads at most 4096 bytes of curl's output into `output`; answers how many came.
    std::size_t read_some();
    // Kills curl forcibly and waits for it to end.
    void kill();

    std::string output; // curl's standard output and standard error, joined

private:
    void release();

    SDL_Process* process = nullptr;
};

} // namespace sdlfe
