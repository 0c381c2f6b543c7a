// The download folders lie in a temporary folder other users may also write to, so the folder is
// opened without following a link, checked to be this user's own, and its files are judged and
// removed through that open folder: nothing swapped in under a name can redirect a removal.
#include "common/log_line.h"
#include "selfupdate/startup_cleanup.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sdlfe::own {

namespace {

constexpr std::time_t age_limit_seconds = 3600;

bool older_than(const struct stat& info, const struct timespec& cut_off)
{
    if (info.st_mtim.tv_sec != cut_off.tv_sec)
        return info.st_mtim.tv_sec < cut_off.tv_sec;
    return info.st_mtim.tv_nsec < cut_off.tv_nsec;
}

std::vector<std::string> entry_names(int folder_fd)
{
    std::vector<std::string> names;
    int listing_fd = dup(folder_fd);
    if (listing_fd < 0)
        return names;
    DIR* dir = fdopendir(listing_fd);
    if (dir == nullptr) {
        close(listing_fd);
        return names;
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

} // namespace

void remove_old_downloads(const std::string& folder, const std::string& marker)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    if (fstat(fd, &info) != 0 || info.st_uid != getuid()) {
        close(fd);
        return;
    }
    if (!marker.empty()) {
        struct stat mark {};
        if (fstatat(fd, marker.c_str(), &mark, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(mark.st_mode)) {
            close(fd);
            return;
        }
    }
    struct timespec cut_off {};
    clock_gettime(CLOCK_REALTIME, &cut_off);
    cut_off.tv_sec -= age_limit_seconds;

    std::size_t staying = 0;
    for (const std::string& name : entry_names(fd)) {
        if (!marker.empty() && name == marker)
            continue;
        struct stat entry {};
        if (fstatat(fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(entry.st_mode) &&
            older_than(entry, cut_off) && unlinkat(fd, name.c_str(), 0) == 0) {
            log_linef("the old download %s removed", (folder + "/" + name).c_str());
            continue;
        }
        ++staying;
    }
    if (staying == 0) {
        if (!marker.empty())
            unlinkat(fd, marker.c_str(), 0);
        rmdir(folder.c_str());
    }
    close(fd);
}

} // namespace sdlfe::own
