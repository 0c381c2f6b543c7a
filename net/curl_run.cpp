/*
 * Wraps one SDL process handle: start launches curl, the caller polls ended and read_some until it
 * ends or calls kill, and both ended and kill release the handle, after which the object is idle
 * and its destructor does nothing.
 */
#include "net/curl_run.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_iostream.h>

#include "common/process.h"
#include "common/process_properties.h"

namespace sdlfe {

CurlRun::~CurlRun()
{
    if (process != nullptr)
        kill();
}

bool CurlRun::start(const std::vector<std::string>& args, std::string& error)
{
    ProcessProperties properties(args, ChildInput::none, ChildOutput::piped_and_errors);
    process = properties.id() == 0 ? nullptr : start_helper_process(properties.id());
    if (process == nullptr) {
        error = std::string("curl could not be started (") + SDL_GetError() + ")";
        return false;
    }
    return true;
}

std::size_t CurlRun::read_some()
{
    SDL_IOStream* stream = process == nullptr ? nullptr : SDL_GetProcessOutput(process);
    if (stream == nullptr)
        return 0;
    char buffer[4096];
    std::size_t got = SDL_ReadIO(stream, buffer, sizeof buffer);
    output.append(buffer, got);
    return got;
}

bool CurlRun::ended(int& exit_code)
{
    if (process == nullptr || !process_ended(process, exit_code))
        return false;
    // Output written just before the exit is drained here, since the handle is gone after release.
    while (read_some() > 0) {}
    release();
    return true;
}

void CurlRun::kill()
{
    if (process == nullptr)
        return;
    SDL_KillProcess(process, true);
    (void)wait_for_exit(process);
    release();
}

void CurlRun::release()
{
    SDL_DestroyProcess(process);
    process = nullptr;
}

} // namespace sdlfe
