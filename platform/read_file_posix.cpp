/*
 * Reads a small file whole with POSIX calls and sorts each outcome into a ReadEnd. The size from
 * fstat refuses an oversized file before any read, and the read loop checks the limit again as the
 * bytes arrive.
 */
#include "platform/read_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_ops.h"

namespace qxkit {

FileRead read_file(const std::string& path, std::uint64_t limit)
{
    FileRead result;
    // O_NONBLOCK keeps a FIFO at the path from blocking the open; it is refused just below.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        int saved = errno;
        // ENOENT and ENOTDIR mean nothing is at the path; any other open error means something is
        // there but refused.
        result.end = (saved == ENOENT || saved == ENOTDIR) ? ReadEnd::missing : ReadEnd::not_opened;
        result.error = fileops::error_text(saved);
        return result;
    }
    struct stat info {};
    // In this branch `end` keeps its default, failed.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fstat(fd, &info) != 0)
            result.error = fileops::error_text(errno);
        else
            result.error = S_ISDIR(info.st_mode) ? fileops::error_text(EISDIR) : "not a regular file";
        ::close(fd);
        return result;
    }
    if (static_cast<std::uint64_t>(info.st_size) > limit) {
        result.end = ReadEnd::too_long;
        ::close(fd);
        return result;
    }
    // Read in pieces, still watching the limit: the file may grow while it is read.
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result.error = fileops::error_text(errno);
            // A failed read returns no partial content.
            result.bytes.clear();
            ::close(fd);
            return result;
        }
        if (got == 0)
            break;
        // Comparing with the room left cannot overflow: with limit 100 and 80 bytes held, a
        // 21-byte piece is too long.
        if (static_cast<std::uint64_t>(got) > limit - result.bytes.size()) {
            result.end = ReadEnd::too_long;
            result.bytes.clear();
            ::close(fd);
            return result;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    result.end = ReadEnd::whole;
    return result;
}

} // namespace qxkit
