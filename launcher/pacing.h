// How long a frame may take at the least, so the loop never spins: with vsync, 90% of the
// display's refresh period (the present itself then waits for the display); without it, a fixed
// rate from the settings.
#pragma once

namespace sdlfe {

// refresh: the display mode's rate (0 or not a number when there is none); below 24 counts as 60,
// above 500 as 500. frames_without_vsync: the setting of that name.
double frame_budget_ns(bool vsync_on, double refresh, double frames_without_vsync);

} // namespace sdlfe
