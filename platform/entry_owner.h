// Whether an entry of the file system is a plain one of this user's own: download folders that
// the launcher empties must not be a link to elsewhere or a folder another user placed there.
#pragma once

#include <string>

namespace qxkit {

enum class EntryOwner {
    missing, // nothing there (or it cannot be looked at)
    own,     // this user's own, not a link
    link,    // a link, whatever it points to
    others,  // another user's
};

// Looks at the entry itself, never at what a link points to.
EntryOwner entry_owner(const std::string& path);

} // namespace qxkit
