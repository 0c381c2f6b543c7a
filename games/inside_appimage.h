// Whether a game's program lies inside the AppImage this launcher runs from: such a game goes away
// with the launcher's mounted image, so the launcher waits for it at its end.
#pragma once

#include <string>

namespace sdlfe::games {

// False when APPIMAGE is not set; true when it is set and APPDIR is not set or empty; otherwise
// whether the program path begins with APPDIR's text (a plain prefix of bytes, as the running
// image mounts nothing beside it that shares that beginning).
bool inside_appimage(const std::string& program);

} // namespace sdlfe::games
