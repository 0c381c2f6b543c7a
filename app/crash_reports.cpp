/*
 * Shows a caller-given text in an SDL error box, only in "--crash-box" mode.
 */
#include "app/crash_reports.h"

#include <SDL3/SDL_messagebox.h>
#include <cstring>

namespace sdlfe {

bool crash_box_mode(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--crash-box") != 0)
        return false;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Ferrolance 3", argv[2], nullptr);
    return true;
}

} // namespace sdlfe
