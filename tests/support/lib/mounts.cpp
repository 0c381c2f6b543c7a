#include "support/mounts.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace fl3test {

namespace {

// Once per process: a mount namespace of its own whose mounts reach no other process, so that a
// test that ends badly leaves no mount behind. Where that is refused (a process with threads), the
// mounts are made in the shared namespace and rely on the destructor.
void own_namespace()
{
    static const bool done = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    (void)done;
}

} // namespace

Mount Mount::bind(const std::filesystem::path& source, const std::filesystem::path& target)
{
    own_namespace();
    Mount made;
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0)
        made.at = target;
    else
        made.why = std::strerror(errno);
    return made;
}

Mount Mount::tmpfs(const std::filesystem::path& target)
{
    own_namespace();
    Mount made;
    if (::mount("fl3test", target.c_str(), "tmpfs", 0, "size=4m") == 0)
        made.at = target;
    else
        made.why = std::strerror(errno);
    return made;
}

Mount::Mount(Mount&& other) noexcept : at(std::move(other.at)), why(std::move(other.why)) { other.at.clear(); }

Mount::~Mount()
{
    if (!at.empty())
        (void)::umount2(at.c_str(), MNT_DETACH);
}

} // namespace fl3test
