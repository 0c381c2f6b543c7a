/*
 * Runs a piece of work in a forked child under processor-time and address-space limits. It returns
 * the work's text, or a short message saying why the child did not finish. The child writes its
 * result into a pipe, and the parent reads the pipe to its end. The parent then waits for the
 * child and turns the way it ended into that message.
 */
#include "support/bounded.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fl3test {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves very large address ranges of its own, so an address-space limit is
// left off under it.
constexpr bool limit_memory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool limit_memory = false;
#else
constexpr bool limit_memory = true;
#endif
#else
constexpr bool limit_memory = true;
#endif

// Exit code of a child whose work threw std::bad_alloc. The parent reports this code as running
// out of memory.
constexpr int out_of_memory_code = 3;

// The address space the process holds now, from the first field of /proc/self/statm.
std::uint64_t address_space_now()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    // statm counts pages, so the byte size is the page count times the page size. An unreadable
    // file leaves the count at 0.
    statm >> pages;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

void write_all(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        // A failed or zero-length write stops early, and the parent then sees only the part that
        // arrived.
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

std::string run_bounded(const Bounds& bounds, const std::function<std::string()>& work)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return "no pipe to the child";
    pid_t child = fork();
    if (child < 0) {
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        return "the child could not be started";
    }
    if (child == 0) {
        close(pipe_ends[0]);
        // At cpu_seconds the soft limit raises SIGXCPU, and five seconds later the hard limit
        // kills the child. The parent reports both as out of processor time.
        rlimit cpu{static_cast<rlim_t>(bounds.cpu_seconds), static_cast<rlim_t>(bounds.cpu_seconds + 5)};
        setrlimit(RLIMIT_CPU, &cpu);
        if (limit_memory) {
            // The bound is added on top of what the child already holds after the fork, so
            // memory_mib counts only new allocations. For example, 100 MiB over a 40 MiB process
            // allows 140 MiB of address space.
            rlim_t most = static_cast<rlim_t>(address_space_now() + bounds.memory_mib * 1024 * 1024);
            rlimit memory{most, most};
            setrlimit(RLIMIT_AS, &memory);
        }
        int code = 0;
        try {
            write_all(pipe_ends[1], work());
        } catch (const std::bad_alloc&) {
            code = out_of_memory_code;
        }
        close(pipe_ends[1]);
        // _exit skips the atexit handlers and static destructors the forked copy shares with the
        // parent's test run.
        _exit(code);
    }
    close(pipe_ends[1]);
    std::string seen;
    char buffer[4096];
    ssize_t n = 0;
    // Reading to end of file before waiting keeps the child from blocking on a full pipe. An EINTR
    // retries the read.
    while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            seen.append(buffer, static_cast<std::size_t>(n));
    close(pipe_ends[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // Signals are checked first, then exit code 3 for memory, then any other unclean end. Only a
    // zero exit returns the text.
    if (WIFSIGNALED(status)) {
        int signal_number = WTERMSIG(status);
        if (signal_number == SIGXCPU || signal_number == SIGKILL)
            return "out of processor time (" + std::to_string(bounds.cpu_seconds) + " s)";
        return "ended by signal " + std::to_string(signal_number);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == out_of_memory_code)
        return "out of memory (" + std::to_string(bounds.memory_mib) + " MiB)";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child failed";
    return seen;
}

} // namespace fl3test
