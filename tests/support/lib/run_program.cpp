/*
 * Runs a program as a child process and collects its output. The argv and the environment are
 * built from the Run, adding sanitizer options that the caller did not set. The child's stdout and
 * stderr go either to two pipes or to one raw pseudo-terminal. read_until_closed polls them until
 * they close or the timeout kills the child; the child is then reaped and its exit code or signal
 * is recorded. With a terminal, both streams share one side, so all output lands in out.
 */
#include "support/run_program.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace fl3test {

namespace {

// Returns pointers into texts, ended by nullptr as execve needs; they stay valid only while texts
// is alive and unchanged.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> list;
    for (std::string& text : texts)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

// Reads every open descriptor until each is closed (or, for a terminal, its other side is gone).
void read_until_closed(int out_fd, int err_fd, std::string& out, std::string& err, pid_t child, const Run& run,
                       Ran& ran)
{
    using clock = std::chrono::steady_clock;
    // There is one deadline for the whole read, so a program that keeps trickling output is still
    // stopped after timeout_ms.
    const auto deadline = clock::now() + std::chrono::milliseconds(run.timeout_ms);
    int fds[2] = {out_fd, err_fd};
    std::string* sinks[2] = {&out, &err};
    char buffer[65536];
    // A side is -1 either when it is never given (terminal mode passes -1 for err) or once it has
    // closed.
    while (fds[0] >= 0 || fds[1] >= 0) {
        int left =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count());
        if (left <= 0) {
            ran.timed_out = true;
            kill(child, SIGKILL);
            break;
        }
        pollfd polled[2];
        int count = 0;
        int which[2];
        for (int i = 0; i < 2; ++i)
            if (fds[i] >= 0) {
                polled[count] = {fds[i], POLLIN, 0};
                which[count++] = i;
            }
        // poll waits at most the time left; after an EINTR, the next round recomputes that time.
        int ready = poll(polled, static_cast<nfds_t>(count), left);
        if (ready < 0 && errno != EINTR)
            break;
        for (int k = 0; k < count && ready > 0; ++k) {
            if (polled[k].revents == 0)
                continue;
            int i = which[k];
            ssize_t got = read(fds[i], buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i]);
                fds[i] = -1;
            }
        }
    }
    for (int fd : fds)
        if (fd >= 0)
            close(fd);
}

} // namespace

Ran run_program(const Run& run)
{
    Ran ran;
    std::vector<std::string> argv_texts{run.program};
    argv_texts.insert(argv_texts.end(), run.args.begin(), run.args.end());
    std::vector<std::string> env_texts;
    for (const auto& [name, value] : run.env)
        env_texts.push_back(name + "=" + value);
    // A checking build's options (where reports go, which leaks are known) reach the program too,
    // so its findings fail the run instead of only changing its exit code.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        const char* value = std::getenv(name);
        // A value in run.env wins over the inherited one. The child gets only this list, not the
        // rest of the test's environment.
        if (value != nullptr && run.env.find(name) == run.env.end())
            env_texts.push_back(std::string(name) + "=" + value);
    }
    std::vector<char*> argv = pointers(argv_texts);
    std::vector<char*> envp = pointers(env_texts);

    int out_pipe[2] = {-1, -1};
    int err_pipe[2] = {-1, -1};
    int master = -1, slave = -1;
    if (run.terminal) {
        termios raw{};
        // Raw mode turns off echo and line processing, so bytes arrive as the program wrote them.
        cfmakeraw(&raw);
        if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0)
            return ran;
    } else if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
        return ran;
    }
    int null_in = open("/dev/null", O_RDONLY | O_CLOEXEC);

    pid_t child = fork();
    if (child == 0) {
        if (run.terminal) {
            // A new session with the pty as controlling terminal makes the program see a real
            // terminal on its output.
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            dup2(slave, STDOUT_FILENO);
            dup2(slave, STDERR_FILENO);
        } else {
            dup2(out_pipe[1], STDOUT_FILENO);
            dup2(err_pipe[1], STDERR_FILENO);
        }
        // Stdin is /dev/null, so a program that reads input gets end of file instead of waiting.
        dup2(null_in, STDIN_FILENO);
        // Exit codes 126 and 127 mark a failed chdir or a failed execve, as shells use them.
        if (!run.working_dir.empty() && chdir(run.working_dir.c_str()) != 0)
            _exit(126);
        execve(run.program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(null_in);
    if (run.terminal) {
        close(slave);
        std::string ignored;
        // A terminal's reading side reports an error once the program and its children let go.
        read_until_closed(master, -1, ran.out, ignored, child, run, ran);
    } else {
        // The parent drops its write ends; otherwise the read ends would never reach end of file.
        close(out_pipe[1]);
        close(err_pipe[1]);
        read_until_closed(out_pipe[0], err_pipe[0], ran.out, ran.err, child, run, ran);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // Only one of exit_code and signal is set; a timeout's kill shows up as SIGKILL in signal.
    if (WIFEXITED(status))
        ran.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        ran.signal = WTERMSIG(status);
    return ran;
}

} // namespace fl3test
