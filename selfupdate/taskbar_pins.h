// Taskbar pins that still point at a launcher program that is gone are pointed at this launcher.
#pragma once

#include <string>

namespace sdlfe::own {

// The pins folder: FL3_PINS_DIR when set (even empty: then none); otherwise none, as desktops here
// keep no per-user folder of pinned shortcuts.
std::string taskbar_pins_folder();

// Re-points the pins of `folder` whose launcher program is gone at `program`; answers how many
// were changed. An empty folder or one that is not a folder does nothing.
int repoint_taskbar_pins(const std::string& folder, const std::string& program);

} // namespace sdlfe::own
