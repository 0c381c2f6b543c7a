#include "games/piped_runner.h"

#include <cstring>

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_timer.h>

#include "common/log_line.h"
#include "common/process.h"
#include "common/process_properties.h"
#include "games/game_protocol.h"
#include "platform/child_process.h"

namespace sdlfe::games {

namespace {

constexpr std::size_t read_piece = 4096;
constexpr std::size_t longest_line = 65536;
constexpr Uint32 pass_pause_ms = 20;

// Hands every ended line to `on_line`; bytes past the longest line are dropped, and the log says so
// once for that line.
void read_lines(SDL_IOStream* output, const std::string& program, std::string& line, bool& cut,
                const std::function<void(const std::string&)>& on_line)
{
    if (output == nullptr)
        return;
    char buffer[read_piece];
    std::size_t got = 0;
    while ((got = SDL_ReadIO(output, buffer, sizeof buffer)) > 0) {
        for (std::size_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n') {
                on_line(line);
                line.clear();
                cut = false;
            } else if (line.size() < longest_line) {
                line += buffer[i];
            } else if (!cut) {
                cut = true;
                log_linef("games: %s printed a line longer than 64 KiB: the rest of it was dropped", program.c_str());
            }
        }
    }
}

// Asks the program to stop. A program that closed its input cannot read the request anyway: the
// failed write counts as asked, and the deadline still ends it.
void ask_cancel(SDL_Process* process)
{
    // A broken pipe must fail the write, not end the launcher.
    ignore_broken_pipe();
    SDL_IOStream* input = SDL_GetProcessInput(process);
    if (input == nullptr)
        return;
    const char* line = protocol::cancel_line;
    if (SDL_WriteIO(input, line, std::strlen(line)) == std::strlen(line))
        (void)SDL_FlushIO(input);
}

} // namespace

bool run_piped(const std::string& program, const std::vector<std::string>& args, int seconds,
               const std::function<void(const std::string&)>& on_line, const std::function<bool()>& go_on,
               PipedRun& run)
{
    if (program.empty()) {
        SDL_SetError("no program");
        return false;
    }
    SDL_Process* process = nullptr;
    {
        ProcessProperties properties(program, args, ChildInput::piped, ChildOutput::piped);
        if (properties.id() == 0)
            return false;
        process = start_process(properties.id());
    }
    if (process == nullptr)
        return false;

    const bool has_deadline = seconds > 0;
    Uint64 deadline = SDL_GetTicks() + static_cast<Uint64>(has_deadline ? seconds : 0) * 1000;
    bool deadline_set = has_deadline;
    SDL_IOStream* output = SDL_GetProcessOutput(process);
    std::string line;
    bool cut = false;
    for (;;) {
        int code = 0;
        const bool ended = process_ended(process, code);
        if (ended)
            run.exit_code = code;
        read_lines(output, program, line, cut, on_line);
        if (ended)
            break;
        // Asked on every pass, also after a cancel: callers pass their latest progress through it.
        if (!go_on() && !run.canceled) {
            run.canceled = true;
            deadline = SDL_GetTicks() + protocol::cancel_grace_ms;
            deadline_set = true;
            ask_cancel(process);
        }
        if (deadline_set && SDL_GetTicks() >= deadline) {
            run.killed = true;
            SDL_KillProcess(process, true);
            run.exit_code = wait_for_exit(process);
            break;
        }
        SDL_Delay(pass_pause_ms);
    }
    SDL_DestroyProcess(process);
    return true;
}

} // namespace sdlfe::games
