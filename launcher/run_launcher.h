// The one door from the program entry into the launcher: it applies the launcher settings, settles
// the run's own copy of the options and runs the launcher on the calling (main) thread.
#pragma once

#include "launcher/launcher_options.h"

namespace sdlfe {

// The run as the launcher sees it: its own copy of the options, and whether it is a check run
// (a screenshot or hidden run, which asks the network only when told to).
struct LauncherRun {
    LauncherOptions options;
    bool check_run = false;
};

// Copies the options and gives the window the settings' size unless the command line gave one.
// The settings must have been read.
LauncherRun settle_launcher_run(const LauncherOptions& options);

// Reads the launcher settings from the assets folder and then the write folder, logging their
// lines, and runs the launcher. Reports no failure: a launcher that gets no window returns like
// one that was closed.
LauncherChoice run_launcher(const LauncherOptions& options);

} // namespace sdlfe
