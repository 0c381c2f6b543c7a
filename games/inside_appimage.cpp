/*
 * Reads the APPIMAGE and APPDIR variables to decide whether a program path falls under the running
 * image's folder.
 */
#include "games/inside_appimage.h"

#include "platform/environment.h"

namespace sdlfe::games {

bool inside_appimage(const std::string& program)
{
    if (!qxkit::env::get("APPIMAGE"))
        return false;
    const std::string folder = qxkit::env::get_or_empty("APPDIR");
    if (folder.empty())
        return true;
    return program.compare(0, folder.size(), folder) == 0 && program.size() >= folder.size();
}

} // namespace sdlfe::games
