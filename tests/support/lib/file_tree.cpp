/*
 * Lists a folder's contents as relative paths, and clears both file-operation hooks when a
 * FileOpsHookReset ends.
 */
#include "support/file_tree.h"

#include "platform/file_ops.h"

namespace fl3test {

namespace fs = std::filesystem;

std::set<std::string> tree_of(const fs::path& folder)
{
    std::set<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string name = fs::relative(it->path(), folder).generic_string();
        // Folders get a trailing slash. A link to a folder is listed without one and is not
        // descended into.
        found.insert(it->is_directory() && !it->is_symlink() ? name + "/" : name);
    }
    return found;
}

FileOpsHookReset::~FileOpsHookReset()
{
    qxkit::fileops::set_hook({});
    qxkit::fileops::set_look_hook({});
}

} // namespace fl3test
