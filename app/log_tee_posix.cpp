/*
 * Copies standard output and standard error, while a terminal is attached, to both the terminal
 * and a log file. start replaces descriptors 1 and 2 with pipe write ends. One reader thread per
 * stream then copies each piece to the saved terminal descriptor and, under a shared lock, into
 * the log. stop puts the descriptors back, wakes the threads through a separate stop pipe, joins
 * them and closes everything. The State lives on the heap, so the threads' references to it stay
 * valid while the unique_ptr holds it.
 */
#include "app/log_tee.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace sdlfe {

struct LogTee::Stream {
    int target = -1;    // the descriptor that was replaced (1 or 2)
    int saved = -1;     // that descriptor as it was before the tee
    int pipe_read = -1; // the pipe's read end
    std::thread thread;
};

struct LogTee::State {
    std::FILE* log = nullptr;
    std::mutex log_mutex;
    Stream streams[2];
    // A child started while the tee ran may still hold a pipe's write end; the reader threads
    // are told to finish through this pipe instead of waiting for an end that may never come.
    int stop_read = -1;
    int stop_write = -1;
};

namespace {

// Requested as the pipes' size through F_SETPIPE_SZ; a refused request leaves the default.
constexpr int pipe_bytes = 65536;
constexpr std::size_t piece_bytes = 4096;

void write_all(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        // An interrupted write is retried. Any other failure, or a write of nothing, drops the
        // rest of the data.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

} // namespace

LogTee::LogTee() = default;

LogTee::~LogTee() { stop(); }

void LogTee::copy_stream(State& state, Stream& stream)
{
    char piece[piece_bytes];
    bool draining = false;
    for (;;) {
        if (!draining) {
            pollfd fds[2] = {{stream.pipe_read, POLLIN, 0}, {state.stop_read, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // The stop pipe counts only when the stream's pipe has nothing ready, so pending
            // output is always read first. Once draining, a non-blocking read of an empty pipe
            // fails, and that ends the thread.
            if (fds[0].revents == 0 && fds[1].revents != 0) {
                // Stopping: copy what is still in the pipe, then end.
                fcntl(stream.pipe_read, F_SETFL, fcntl(stream.pipe_read, F_GETFL) | O_NONBLOCK);
                draining = true;
            }
        }
        ssize_t got = ::read(stream.pipe_read, piece, sizeof piece);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means every write end is closed, and an error in draining means the pipe is empty;
        // either way the thread ends.
        if (got < 1)
            return;
        // Without a saved terminal descriptor the stream's bytes still reach the log.
        if (stream.saved >= 0)
            write_all(stream.saved, piece, static_cast<std::size_t>(got));
        // Both reader threads write to the same log FILE; the lock keeps each piece and its flush
        // together.
        std::lock_guard lock(state.log_mutex);
        std::fwrite(piece, 1, static_cast<std::size_t>(got), state.log);
        std::fflush(state.log);
    }
}

bool LogTee::start(const std::string& dir, const std::string& name)
{
    // A second start first undoes the earlier tee, so its threads and descriptors are not left
    // behind.
    stop();
    const std::string log = dir + "/" + name + ".log";
    const std::string old_log = dir + "/" + name + ".old.log";
    struct stat info {};
    // The old log is removed before the rename, so the rename replaces no older file and the last
    // run's log wins.
    if (lstat(log.c_str(), &info) == 0) {
        ::unlink(old_log.c_str());
        ::rename(log.c_str(), old_log.c_str());
    }
    auto made = std::make_unique<State>();
    // The "e" mode flag opens the log close-on-exec, so started children do not inherit it.
    made->log = std::fopen(log.c_str(), "wbe");
    if (made->log == nullptr)
        return false;
    int stop_pipe[2];
    if (pipe2(stop_pipe, O_CLOEXEC) != 0) {
        std::fclose(made->log);
        return false;
    }
    made->stop_read = stop_pipe[0];
    made->stop_write = stop_pipe[1];
    std::fflush(stdout);
    std::fflush(stderr);
    std::FILE* files[2] = {stdout, stderr};
    bool teed = false;
    for (int i = 0; i < 2; ++i) {
        Stream& stream = made->streams[i];
        // Stream 0 takes descriptor 1 with stdout, and stream 1 takes descriptor 2 with stderr.
        int target = i + 1;
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            continue;
        fcntl(ends[0], F_SETPIPE_SZ, pipe_bytes);
        // Keeps the terminal as it was. A failure leaves -1, and the stream then goes to the log
        // only.
        stream.saved = fcntl(target, F_DUPFD_CLOEXEC, 0);
        stream.pipe_read = ends[0];
        // The reader comes first: a stream is redirected only once something copies it on.
        State& state = *made;
        try {
            // The thread captures references into the heap State, which stays at the same address
            // when moved into `state` below.
            stream.thread = std::thread([&state, &stream] { copy_stream(state, stream); });
        } catch (const std::system_error&) {
            ::close(ends[0]);
            ::close(ends[1]);
            if (stream.saved >= 0)
                ::close(stream.saved);
            stream.saved = -1;
            stream.pipe_read = -1;
            continue;
        }
        // target is set only once a reader exists, so stop touches only streams that were really
        // redirected.
        stream.target = target;
        dup2(ends[1], target);
        ::close(ends[1]);
        std::setvbuf(files[i], nullptr, _IONBF, 0);
        teed = true;
    }
    // No thread was started, so closing the pipes and the log here leaves nothing running.
    if (!teed) {
        ::close(made->stop_read);
        ::close(made->stop_write);
        std::fclose(made->log);
        return false;
    }
    state = std::move(made);
    return true;
}

void LogTee::stop()
{
    if (!state)
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    for (Stream& stream : state->streams) {
        if (stream.target < 0)
            continue;
        // Without a saved copy the descriptor is closed, which also drops this process's pipe
        // write end.
        if (stream.saved >= 0)
            dup2(stream.saved, stream.target);
        else
            ::close(stream.target);
    }
    // The byte is never read, so the stop pipe stays readable and one byte wakes both threads.
    write_all(state->stop_write, "x", 1);
    // Pipe ends are closed only after the join, so no reader thread is still using them.
    for (Stream& stream : state->streams) {
        if (stream.thread.joinable())
            stream.thread.join();
        if (stream.pipe_read >= 0)
            ::close(stream.pipe_read);
        if (stream.saved >= 0)
            ::close(stream.saved);
    }
    ::close(state->stop_read);
    ::close(state->stop_write);
    std::fclose(state->log);
    state.reset();
}

} // namespace sdlfe
