#include "launcher/pacing.h"

#include <algorithm>

namespace sdlfe {

double frame_budget_ns(bool vsync_on, double refresh, double frames_without_vsync)
{
    if (!vsync_on)
        return 1e9 / frames_without_vsync;
    if (!(refresh >= 24)) // also a rate that is not a number
        refresh = 60;
    return 0.9e9 / std::min(refresh, 500.0);
}

} // namespace sdlfe
