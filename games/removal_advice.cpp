#include "games/removal_advice.h"

#include <algorithm>
#include <cerrno>
#include <initializer_list>

#include "platform/file_ops.h"

namespace sdlfe::games {

namespace {

// The file layer puts every system error into words through error_text alone, so a cause is told
// by its text without carrying the number beside it.
bool is_one_of(const std::string& cause, std::initializer_list<int> error_numbers)
{
    return std::any_of(error_numbers.begin(), error_numbers.end(),
                       [&](int number) { return cause == qxkit::fileops::error_text(number); });
}

} // namespace

std::string removal_advice(const std::string& cause)
{
    if (is_one_of(cause, {EBUSY, ETXTBSY}))
        return "close what holds it and try again";
    // Nothing holds such a file: it is another user's (a game run once as the superuser makes its
    // folders so), or on a file system that is read-only; closing programs would change nothing.
    if (is_one_of(cause, {EACCES, EPERM, EROFS}))
        return "you may not delete it; remove it with the rights it needs and try again";
    // The deletion never goes into another file system: what is mounted there is not the copy's.
    if (cause == qxkit::fileops::other_mount_text)
        return "unmount it or move what it holds, and try again";
    return "try again once it can go";
}

} // namespace sdlfe::games
