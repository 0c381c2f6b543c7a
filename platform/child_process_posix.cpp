// Child processes on POSIX systems. SDL's "background" option is never used here: it starts the
// child through an extra fork, so its exit code is lost.
#include "platform/child_process.h"
#include "platform/own_thread.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_process.h>

#include <string>
#include <system_error>
#include <thread>

namespace sdlfe {

void ignore_broken_pipe()
{
    // Set again on every call (one cheap system call per child start), so a library that put
    // the default back meanwhile cannot make the next broken pipe end the launcher.
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

int stop_handle_inheritance()
{
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return -1;
    const int own = dirfd(dir);
    int changed = 0;
    while (const dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd <= STDERR_FILENO || fd == own)
            continue;
        const int flags = fcntl(static_cast<int>(fd), F_GETFD);
        if (flags < 0 || (flags & FD_CLOEXEC) != 0)
            continue;
        if (fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC) == 0)
            ++changed;
    }
    closedir(dir);
    return changed;
}

bool allow_foreground(SDL_Process*)
{
    // Window managers here decide focus themselves; there is no permission to hand on.
    return false;
}

namespace child_platform {

void prepare_helper(SDL_PropertiesID) {}

void prepare_detached(SDL_PropertiesID) {}

void helper_created(SDL_Process*) {}

int exit_code(SDL_Process*, int sdl_exit_code)
{
    // SDL reports a normal exit as 0 to 255 and a death by signal as the negative signal number.
    return sdl_exit_code;
}

void let_go(SDL_Process* process)
{
    // Someone must collect the child's exit, or it stays behind as a zombie until the launcher
    // ends; a small detached thread waits for it. Without a thread the zombie is the lesser harm.
    // A standard thread rather than SDL's: SDL 3.2 never frees the record of a detached thread.
    try {
        qxkit::own_thread([process] {
            SDL_WaitProcess(process, true, nullptr);
            SDL_DestroyProcess(process);
        }).detach();
    } catch (const std::system_error&) {
        SDL_DestroyProcess(process);
    }
}

SDL_Process* create_in_folder(SDL_PropertiesID properties, const std::string& folder, std::string& note)
{
    note.clear();
    if (folder.empty())
        return SDL_CreateProcessWithProperties(properties);
    // The spawned child takes the working folder of the thread that creates it. A thread of our own
    // stops sharing its folder with the launcher and enters the child's, so the launcher's folder,
    // which other threads resolve paths against meanwhile, never moves. The program itself is
    // executed, never a shell, so a file the system cannot run fails here like any other start.
    SDL_Process* process = nullptr;
    std::string error;
    try {
        qxkit::own_thread([&] {
            // While the folder is still shared, entering another would move the launcher too:
            // then the thread stays where the launcher is, as it does when the folder cannot be entered.
            if (unshare(CLONE_FS) != 0)
                note = "the folder could not be kept apart from the launcher's (" +
                       std::generic_category().message(errno) + ")";
            else if (chdir(folder.c_str()) != 0)
                note = "cannot enter " + folder + " (" + std::generic_category().message(errno) + ")";
            process = SDL_CreateProcessWithProperties(properties);
            if (process == nullptr)
                error = SDL_GetError();
        }).join();
    } catch (const std::system_error& failure) {
        note = std::string("no thread to start it from (") + failure.code().message() + ")";
        // The child starts where the launcher is rather than not at all.
        return SDL_CreateProcessWithProperties(properties);
    }
    // SDL keeps its error text per thread.
    if (process == nullptr)
        SDL_SetError("%s", error.c_str());
    return process;
}

} // namespace child_platform

} // namespace sdlfe
