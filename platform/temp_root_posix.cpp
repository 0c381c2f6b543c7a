// The temporary folder is shared on POSIX systems, so the root is "fl3-<uid>" inside it, made with
// mode 0700 and checked with lstat: another user could otherwise place a link or a folder of their
// own there and read or redirect what the launcher writes.
#include "platform/temp_root.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_ops.h"

namespace qxkit {

bool private_temp_root(std::string& folder, std::string& reason)
{
    folder.clear();
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        reason = "The temporary folder cannot be found: " + ec.message();
        return false;
    }
    std::string root = (base / ("fl3-" + std::to_string(getuid()))).generic_string();
    if (mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = "Could not make the temporary folder " + root + ": " + fileops::error_text(errno);
        return false;
    }
    struct stat info {};
    if (lstat(root.c_str(), &info) != 0) {
        reason = "Could not check the temporary folder " + root + ": " + fileops::error_text(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        reason = "The temporary folder " + root + " is not a folder of this user's own";
        return false;
    }
    if ((info.st_mode & 077) != 0 && chmod(root.c_str(), 0700) != 0) {
        reason = "Could not close the temporary folder " + root + " to other users: " + fileops::error_text(errno);
        return false;
    }
    folder = root;
    return true;
}

} // namespace qxkit
