// The one path through which the launcher creates child processes: games and kit runs,
// helpers whose exit code is read (curl, status asks), captured runs under a time limit, and
// detached programs that it lets go. Every creation takes the process-start mutex and then the
// process-creation mutex, under which the launcher's own open files are kept out of the child.
//
// Safe to call from any thread. A child's exit code is a signed int: a normal exit is 0 or
// more, a crash (a signal here, an exception code elsewhere) is negative.
#pragma once

#include <string>
#include <vector>

#include <SDL3/SDL_process.h>
#include <SDL3/SDL_properties.h>
#include <SDL3/SDL_stdinc.h>

namespace sdlfe {

// Starts a game or a kit run from the caller's property set, used as it is (the caller destroys
// it). Null when SDL could not create the process (SDL's error text says why).
SDL_Process* start_process(SDL_PropertiesID properties);

// Starts a helper: as `start_process`, with what the system needs for a child whose exit code
// is read later with `process_ended` or `wait_for_exit`.
SDL_Process* start_helper_process(SDL_PropertiesID properties);

// The creation itself: takes the process-creation mutex, keeps the launcher's open files out of
// the child and calls SDL, in the working folder the set names, if any (process_properties.h); the
// log says why when the child is started where the launcher is instead.
// Only the start functions of this file call it, under the start mutex.
SDL_Process* create_process_quietly(SDL_PropertiesID properties);

// Whether a started child has ended, without waiting; when it has, `exit_code` is its code
// (-1 when it cannot be read).
[[nodiscard]] bool process_ended(SDL_Process* process, int& exit_code);
// Waits until a started child ends and answers its exit code (-1 when it cannot be read).
int wait_for_exit(SDL_Process* process);
// Waits up to `limit_ms` for a started helper to end and gives the process up either way: one still
// running then is let go rather than freed, so its end is still collected and it never stays behind
// as a zombie until the launcher ends. Answers whether it ended in time.
bool wait_or_let_go(SDL_Process* process, Uint64 limit_ms);

// The environment a child starts with. Empty means the launcher's own environment at the moment
// of creation. Keep it alive until the process was created.
class ChildEnvironment {
public:
    ChildEnvironment() = default;
    explicit ChildEnvironment(SDL_Environment* environment) : environment(environment) {}
    ~ChildEnvironment();
    ChildEnvironment(ChildEnvironment&& other) noexcept;
    ChildEnvironment& operator=(ChildEnvironment&& other) noexcept;
    ChildEnvironment(const ChildEnvironment&) = delete;
    ChildEnvironment& operator=(const ChildEnvironment&) = delete;

    bool empty() const { return environment == nullptr; }

private:
    SDL_Environment* environment = nullptr;
};

// Gives the child a copy of the launcher's current environment with QX_UPDATE_AVAILABLE set to
// `update_text`, and sets it in `properties`. An empty text sets nothing: the child then gets
// the launcher's environment as it is. If the copy cannot be made, nothing is set either.
ChildEnvironment child_environment(SDL_PropertiesID properties, const std::string& update_text);

// What a started game hears of FL3_LAUNCHER_WATCHES (the launcher waits for it at its end).
enum class GameWatch {
    as_launcher, // whatever the launcher's own environment holds
    watched,     // set to "1"
    not_watched, // left out
};

// As above, with FL3_LAUNCHER_WATCHES set or left out in the child's copy only: the launcher's own
// environment is never changed for a start, since other threads start children meanwhile.
ChildEnvironment child_environment(SDL_PropertiesID properties, const std::string& update_text, GameWatch watch);

// How a captured run went.
enum class CapturedState {
    ended = 0,       // it started and ended by itself
    not_started = 1, // it could not be created
    killed = 2,      // the time limit ran out or the launcher was closing
};

enum class StopOnClose { no, yes };

// Runs args[0] with the other arguments, no standard input, and its standard output and error
// joined and appended to `output` (which is not cleared first; at most 16 MiB of this run's output
// is kept, and the log says when more came). It is killed when `seconds` have
// passed, or as soon as the closing flag is set when `stop` says so. Answers the exit code, or
// -1 when it did not start, was killed, or its exit code cannot be read. Blocks the caller.
int run_captured(const std::vector<std::string>& args, int seconds, std::string& output, CapturedState* state = nullptr,
                 StopOnClose stop = StopOnClose::no);

// Starts `program` with `args` and no standard streams and lets it run on its own: it is never
// waited for and outlives the launcher. True when it was created.
[[nodiscard]] bool start_detached(const std::string& program, const std::vector<std::string>& args);

} // namespace sdlfe
