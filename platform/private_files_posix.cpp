/*
 * Creates, reads and wraps the launcher's private files with POSIX calls. read_at is the
 * positional reader behind first_line_not_through_link and read_file_end. The three descriptor_
 * callbacks carry the descriptor number in the SDL stream's data pointer, so stream_of_descriptor
 * allocates nothing of its own, and descriptor_close ends the descriptor's life together with the
 * stream.
 */
#include "platform/private_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qxkit {

namespace {

// Fills `bytes` from `offset` with pread, which leaves the file position alone; it retries
// interruptions, stops at end of file or an error, and trims `bytes` to what arrived, so a file
// that shrank yields fewer bytes.
bool read_at(int fd, std::uint64_t offset, std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return true;
}

Sint64 SDLCALL descriptor_size(void* data)
{
    struct stat info {};
    return ::fstat(static_cast<int>(reinterpret_cast<intptr_t>(data)), &info) == 0 ? info.st_size : -1;
}

// A short count is returned as it is; only a failed write marks the status as an error.
size_t SDLCALL descriptor_write(void* data, const void* from, size_t size, SDL_IOStatus* status)
{
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(data));
    ssize_t written;
    do
        written = ::write(fd, from, size);
    while (written < 0 && errno == EINTR);
    if (written < 0) {
        *status = SDL_IO_STATUS_ERROR;
        return 0;
    }
    return static_cast<size_t>(written);
}

bool SDLCALL descriptor_close(void* data) { return ::close(static_cast<int>(reinterpret_cast<intptr_t>(data))) == 0; }

} // namespace

int create_new_file(const std::string& path, std::string& error)
{
    // O_EXCL with O_CREAT refuses an existing name, O_NOFOLLOW refuses a final link, and mode 0600
    // leaves the file to its owner alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        error = std::strerror(errno);
    return fd;
}

std::string first_line_not_through_link(const std::string& path)
{
    // O_NONBLOCK keeps a FIFO planted at the path from blocking the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    struct stat info {};
    std::string bytes;
    // Only a regular file: a pipe or a device planted there must not hold the frame loop.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.resize(4096);
        read_at(fd, 0, bytes);
    }
    ::close(fd);
    const std::size_t end = bytes.find('\n');
    if (end != std::string::npos)
        bytes.resize(end);
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    return bytes;
}

bool read_file_end(const std::string& path, std::uint64_t most, std::string& bytes, std::uint64_t& size)
{
    bytes.clear();
    size = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    // With size 10000 and most 4096 the read starts at 5904; a file of 3000 bytes is read whole
    // from 0.
    const std::uint64_t start = size > most ? size - most : 0;
    bytes.resize(static_cast<std::size_t>(size - start));
    read_at(fd, start, bytes);
    ::close(fd);
    return true;
}

SDL_IOStream* stream_of_descriptor(int fd)
{
    SDL_IOStreamInterface calls;
    SDL_INIT_INTERFACE(&calls);
    calls.size = descriptor_size;
    calls.write = descriptor_write;
    calls.close = descriptor_close;
    void* data = reinterpret_cast<void*>(static_cast<intptr_t>(fd));
    SDL_IOStream* stream = SDL_OpenIO(&calls, data);
    // The caller has handed the descriptor over, so it is closed here when no stream takes it.
    if (stream == nullptr) {
        ::close(fd);
        return nullptr;
    }
    // A child's standard stream is set up from this number, not from the calls above.
    SDL_SetNumberProperty(SDL_GetIOProperties(stream), SDL_PROP_IOSTREAM_FILE_DESCRIPTOR_NUMBER, fd);
    return stream;
}

} // namespace qxkit
