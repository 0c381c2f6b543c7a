#include "platform/write_probe.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qxkit {

namespace {

bool write_all(int fd, std::string_view content)
{
    while (!content.empty()) {
        ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

bool probe_write(const std::string& folder, const std::string& name, std::string_view content)
{
    std::string path = folder + "/" + name;
    // O_EXCL makes the file new or fails; it also refuses a link planted under that name.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        path = folder + "/" + name + ".XXXXXX";
        fd = mkostemp(path.data(), O_CLOEXEC);
    }
    if (fd < 0)
        return false;
    struct stat made {};
    bool known = fstat(fd, &made) == 0;
    bool ok = write_all(fd, content);
    if (::close(fd) != 0)
        ok = false;
    // Remove the probe only while the name still holds the very file made above.
    struct stat now {};
    if (known && lstat(path.c_str(), &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino)
        ::unlink(path.c_str());
    return ok;
}

} // namespace qxkit
