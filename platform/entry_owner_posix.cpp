/*
 * Sorts an entry, never followed through a link, into missing, a link, this user's own or
 * another's.
 */
#include "platform/entry_owner.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qxkit {

EntryOwner entry_owner(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return EntryOwner::missing;
    if (S_ISLNK(info.st_mode))
        return EntryOwner::link;
    // The owner is checked against the real user ID.
    return info.st_uid == getuid() ? EntryOwner::own : EntryOwner::others;
}

} // namespace qxkit
