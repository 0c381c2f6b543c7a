#include "installed/original_downloads.h"

#include "games/download_folders.h"

namespace sdlfe::games {

std::string originals_download_folder()
{
    std::string folder, reason;
    if (!temporary_folder(originals_download_folder_name, folder, reason))
        return originals_download_folder_name;
    return folder;
}

} // namespace sdlfe::games
