/*
 * Starts a private Xvfb server for the life of a VirtualDisplay and learns its display number
 * through a pipe the server writes to. When Xvfb is missing or never answers, no server is left
 * running and the name is not set. The destructor stops and reaps the server.
 */
#include "support/virtual_display.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fl3test {

VirtualDisplay::VirtualDisplay()
{
    const char* program = "/usr/bin/Xvfb";
    if (access(program, X_OK) != 0)
        return;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    std::string fd_text = std::to_string(ends[1]);
    server = fork();
    if (server == 0) {
        // Only the write end loses close-on-exec, so Xvfb keeps it across execl and can write its
        // number there.
        fcntl(ends[1], F_SETFD, 0);
        int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, STDIN_FILENO);
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
        execl(program, program, "-displayfd", fd_text.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x720x24",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    // The server writes its display number once it accepts clients; a busy machine may take a while.
    std::string number;
    pollfd wait_for{ends[0], POLLIN, 0};
    char c;
    // Each byte may take up to a minute. Reading stops at a line feed, end of file or silence, so
    // "99\n" gives ":99".
    while (poll(&wait_for, 1, 60000) > 0 && read(ends[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ends[0]);
    if (number.empty()) {
        // A failed fork leaves server at -1, so there is no child to kill.
        if (server > 0) {
            kill(server, SIGKILL);
            waitpid(server, nullptr, 0);
        }
        server = -1;
        return;
    }
    name = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    if (server <= 0)
        return;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}

} // namespace fl3test
