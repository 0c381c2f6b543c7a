/*
 * Frees the calling thread's SDL per-thread data through SDL_CleanupTLS.
 */
#include "platform/own_thread.h"

#include <SDL3/SDL_thread.h>

namespace qxkit {

void release_sdl_thread_data()
{
    SDL_CleanupTLS();
}

} // namespace qxkit
