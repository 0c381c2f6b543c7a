#include "common/process.h"

#include <cstdint>
#include <mutex>
#include <utility>

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_timer.h>

#include "common/closing.h"
#include "common/log_line.h"
#include "common/process_properties.h"
#include "platform/child_process.h"

namespace sdlfe {

namespace {

// Held while any child is created, so that children are made one after the other.
std::mutex& process_start_mutex()
{
    static std::mutex mutex;
    return mutex;
}

// Held around the sweep of open files and SDL's creation call; taken only under the start mutex.
std::mutex& process_creation_mutex()
{
    static std::mutex mutex;
    return mutex;
}

SDL_Process* start_locked(SDL_PropertiesID properties)
{
    ignore_broken_pipe();
    std::lock_guard<std::mutex> lock(process_start_mutex());
    return create_process_quietly(properties);
}

constexpr const char* update_available_variable = "QX_UPDATE_AVAILABLE";
constexpr const char* watches_variable = "FL3_LAUNCHER_WATCHES";
constexpr std::size_t read_piece = 4096;
constexpr Uint32 idle_wait_ms = 20;

// A broken program must not exhaust the launcher's memory: what a captured run prints past this
// is read and dropped. A status answer is a few kilobytes.
constexpr std::size_t captured_limit = 16u << 20;

// Appends what can be read now while `room` lasts; answers how many bytes came.
std::size_t read_available(SDL_IOStream* stream, std::string& output, std::size_t& room)
{
    if (stream == nullptr)
        return 0;
    char buffer[read_piece];
    const std::size_t got = SDL_ReadIO(stream, buffer, sizeof buffer);
    const std::size_t kept = got < room ? got : room;
    output.append(buffer, kept);
    room -= kept;
    return got;
}

} // namespace

SDL_Process* create_process_quietly(SDL_PropertiesID properties)
{
    std::string note;
    SDL_Process* process = nullptr;
    {
        std::lock_guard<std::mutex> lock(process_creation_mutex());
        (void)stop_handle_inheritance();
        process = child_platform::create_in_folder(
            properties, SDL_GetStringProperty(properties, working_folder_property, ""), note);
    }
    if (!note.empty()) {
        const auto* args = static_cast<char* const*>(
            SDL_GetPointerProperty(properties, SDL_PROP_PROCESS_CREATE_ARGS_POINTER, nullptr));
        log_linef("process: %s: its folder was not used: %s", args != nullptr && args[0] != nullptr ? args[0] : "?",
                  note.c_str());
    }
    return process;
}

SDL_Process* start_process(SDL_PropertiesID properties) { return start_locked(properties); }

SDL_Process* start_helper_process(SDL_PropertiesID properties)
{
    child_platform::prepare_helper(properties);
    SDL_Process* process = start_locked(properties);
    if (process != nullptr)
        child_platform::helper_created(process);
    return process;
}

bool process_ended(SDL_Process* process, int& exit_code)
{
    exit_code = -1;
    int sdl_code = -1;
    if (process == nullptr || !SDL_WaitProcess(process, false, &sdl_code))
        return false;
    exit_code = child_platform::exit_code(process, sdl_code);
    return true;
}

int wait_for_exit(SDL_Process* process)
{
    int sdl_code = -1;
    if (process == nullptr || !SDL_WaitProcess(process, true, &sdl_code))
        return -1;
    return child_platform::exit_code(process, sdl_code);
}

ChildEnvironment::~ChildEnvironment()
{
    if (environment != nullptr)
        SDL_DestroyEnvironment(environment);
}

ChildEnvironment::ChildEnvironment(ChildEnvironment&& other) noexcept
    : environment(std::exchange(other.environment, nullptr))
{
}

ChildEnvironment& ChildEnvironment::operator=(ChildEnvironment&& other) noexcept
{
    if (this != &other) {
        if (environment != nullptr)
            SDL_DestroyEnvironment(environment);
        environment = std::exchange(other.environment, nullptr);
    }
    return *this;
}

ChildEnvironment child_environment(SDL_PropertiesID properties, const std::string& update_text)
{
    return child_environment(properties, update_text, GameWatch::as_launcher);
}

ChildEnvironment child_environment(SDL_PropertiesID properties, const std::string& update_text, GameWatch watch)
{
    SDL_Environment* own = SDL_GetEnvironment();
    const bool watches_set = SDL_GetEnvironmentVariable(own, watches_variable) != nullptr;
    const bool change_watches =
        watch == GameWatch::watched || (watch == GameWatch::not_watched && watches_set);
    if (update_text.empty() && !change_watches)
        return {};
    SDL_Environment* copy = SDL_CreateEnvironment(false);
    if (copy == nullptr)
        return {};
    ChildEnvironment holder(copy);
    // The copy is taken now, so a variable the launcher set in itself just before reaches the child.
    if (char** entries = SDL_GetEnvironmentVariables(own)) {
        for (char** entry = entries; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::size_t equals = text.find('=');
            if (equals == std::string::npos)
                continue;
            // SDL refuses an empty name, which drops the system's hidden entries that begin with '='.
            (void)SDL_SetEnvironmentVariable(copy, text.substr(0, equals).c_str(), text.c_str() + equals + 1, true);
        }
        SDL_free(entries);
    }
    if (!update_text.empty())
        (void)SDL_SetEnvironmentVariable(copy, update_available_variable, update_text.c_str(), true);
    if (watch == GameWatch::watched)
        (void)SDL_SetEnvironmentVariable(copy, watches_variable, "1", true);
    else if (watch == GameWatch::not_watched)
        (void)SDL_UnsetEnvironmentVariable(copy, watches_variable);
    SDL_SetPointerProperty(properties, SDL_PROP_PROCESS_CREATE_ENVIRONMENT_POINTER, copy);
    return holder;
}

int run_captured(const std::vector<std::string>& args, int seconds, std::string& output, CapturedState* state,
                 StopOnClose stop)
{
    if (state != nullptr)
        *state = CapturedState::not_started;
    if (args.empty())
        return -1;

    SDL_Process* process = nullptr;
    {
        ProcessProperties properties(args, ChildInput::none, ChildOutput::piped_and_errors);
        if (properties.id() == 0)
            return -1;
        // No environment of its own: the child gets the launcher's as it is at this moment.
        process = start_helper_process(properties.id());
    }
    if (process == nullptr)
        return -1;
    if (state != nullptr)
        *state = CapturedState::ended;

    SDL_IOStream* stream = SDL_GetProcessOutput(process);
    std::size_t room = captured_limit;
    const Uint64 deadline = SDL_GetTicks() + static_cast<Uint64>(seconds > 0 ? seconds : 0) * 1000;
    int result = -1;
    for (;;) {
        if (process_ended(process, result))
            break;
        if (SDL_GetTicks() >= deadline || (stop == StopOnClose::yes && is_closing())) {
            // A forced kill: children started from SDL's threads inherit a mask that blocks
            // the polite signal.
            SDL_KillProcess(process, true);
            SDL_WaitProcess(process, true, nullptr);
            if (state != nullptr)
                *state = CapturedState::killed;
            result = -1;
            break;
        }
        if (read_available(stream, output, room) == 0)
            SDL_Delay(idle_wait_ms);
    }
    // What the program wrote just before it ended is still in the pipe. Once the limit is reached
    // nothing more is waited for: a program it left behind could write for ever.
    while (room > 0 && read_available(stream, output, room) > 0) {}
    if (room == 0)
        log_linef("process: %s printed 16 MiB or more: the rest was not kept", args[0].c_str());
    SDL_DestroyProcess(process);
    return result;
}

bool wait_or_let_go(SDL_Process* process, Uint64 limit_ms)
{
    const Uint64 deadline = SDL_GetTicks() + limit_ms;
    int exit_code = 0;
    bool ended = false;
    while (!(ended = process_ended(process, exit_code)) && SDL_GetTicks() < deadline)
        SDL_Delay(idle_wait_ms);
    if (ended)
        SDL_DestroyProcess(process);
    else
        child_platform::let_go(process);
    return ended;
}

bool start_detached(const std::string& program, const std::vector<std::string>& args)
{
    ProcessProperties properties(program, args, ChildInput::none, ChildOutput::none);
    if (properties.id() == 0)
        return false;
    child_platform::prepare_detached(properties.id());
    SDL_Process* process = start_locked(properties.id());
    if (process == nullptr)
        return false;
    child_platform::let_go(process);
    return true;
}

} // namespace sdlfe
