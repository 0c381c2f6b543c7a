// A child program for the process tests: it carries out its arguments as steps, in order.
//   out:TEXT     writes TEXT on standard output      err:TEXT   the same on standard error
//   bytes:N      writes N bytes 'x' on standard output
//   sleep:MS     sleeps                               exit:N     exits with code N
//   crash        dies of a segmentation fault         close-stdin  closes its standard input
//   echo-stdin   copies standard input to standard output until it ends
//   env:NAME     writes NAME=value, or NAME unset
//   fd:N         writes "fd N open" or "fd N closed"
//   pid-to:PATH  writes its process id into the file PATH (made whole by a rename)
//   wait-file:PATH  waits until the test creates PATH (at most two minutes)
//   cwd          writes its working folder and a line end on standard output
// Without an exit step it exits with code 0.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

void write_all(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        const std::size_t colon = step.find(':');
        const std::string verb = step.substr(0, colon);
        const std::string value = colon == std::string::npos ? std::string() : step.substr(colon + 1);
        if (verb == "out") {
            write_all(1, value);
        } else if (verb == "err") {
            write_all(2, value);
        } else if (verb == "bytes") {
            write_all(1, std::string(std::strtoul(value.c_str(), nullptr, 10), 'x'));
        } else if (verb == "sleep") {
            usleep(static_cast<useconds_t>(std::strtoul(value.c_str(), nullptr, 10) * 1000));
        } else if (verb == "exit") {
            return std::atoi(value.c_str());
        } else if (verb == "crash") {
            std::signal(SIGSEGV, SIG_DFL);
            std::raise(SIGSEGV);
        } else if (verb == "close-stdin") {
            close(0);
        } else if (verb == "echo-stdin") {
            char buffer[4096];
            ssize_t n;
            while ((n = read(0, buffer, sizeof buffer)) > 0)
                write_all(1, std::string(buffer, static_cast<std::size_t>(n)));
        } else if (verb == "env") {
            const char* found = std::getenv(value.c_str());
            write_all(1, found ? value + "=" + found + "\n" : value + " unset\n");
        } else if (verb == "fd") {
            const bool open = fcntl(std::atoi(value.c_str()), F_GETFD) >= 0;
            write_all(1, "fd " + value + (open ? " open\n" : " closed\n"));
        } else if (verb == "cwd") {
            char folder[4096];
            write_all(1, std::string(getcwd(folder, sizeof folder) ? folder : "(unknown)") + "\n");
        } else if (verb == "wait-file") {
            for (int turn = 0; turn < 24000 && access(value.c_str(), F_OK) != 0; ++turn)
                usleep(5000);
        } else if (verb == "pid-to") {
            const std::string part = value + ".part";
            if (FILE* file = std::fopen(part.c_str(), "w")) {
                std::fprintf(file, "%d", static_cast<int>(getpid()));
                std::fclose(file);
                std::rename(part.c_str(), value.c_str());
            }
        } else {
            write_all(2, "child_script: unknown step " + step + "\n");
            return 120;
        }
    }
    return 0;
}
