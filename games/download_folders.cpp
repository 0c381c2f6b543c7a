/*
 * Joins `name` onto the private temporary root; `folder` is cleared first, so it is empty whenever
 * the answer is false.
 */
#include "games/download_folders.h"

#include "platform/temp_root.h"

namespace sdlfe::games {

bool temporary_folder(const std::string& name, std::string& folder, std::string& reason)
{
    folder.clear();
    std::string root;
    if (!qxkit::private_temp_root(root, reason))
        return false;
    folder = root + "/" + name;
    return true;
}

} // namespace sdlfe::games
