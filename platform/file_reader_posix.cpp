// The streaming file reader on POSIX systems.
#include "platform/file_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/file_ops.h"

namespace qxkit {

FileReader::~FileReader() { close(); }

bool FileReader::open(const std::string& path, std::string& error)
{
    close();
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = fileops::error_text(errno);
        return false;
    }
    // The kernel then reads further ahead, which matters for files of a gigabyte and more.
    (void)posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

bool FileReader::read(void* data, std::size_t size, std::size_t& got, std::string& error)
{
    got = 0;
    if (fd < 0) {
        error = fileops::error_text(EBADF);
        return false;
    }
    for (;;) {
        ssize_t n = ::read(fd, data, size);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return true;
        }
        if (errno != EINTR) {
            error = fileops::error_text(errno);
            return false;
        }
    }
}

void FileReader::close()
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace qxkit
