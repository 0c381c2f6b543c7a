#include "installed/original_downloads.h"

#include "platform/temp_root.h"

namespace sdlfe::games {

std::string originals_download_folder()
{
    std::string root, reason;
    if (!qxkit::private_temp_root(root, reason))
        return originals_download_name;
    return root + "/" + originals_download_name;
}

} // namespace sdlfe::games
