// Taskbar pins, meant to re-point shortcuts whose launcher program is gone at this launcher. Today
// only the pins folder is found: no pin is read or changed yet (see repoint_taskbar_pins).
#pragma once

#include <string>

namespace sdlfe::own {

// The pins folder: FL3_PINS_DIR when set (even empty: then none); otherwise none, as desktops here
// keep no per-user folder of pinned shortcuts.
std::string taskbar_pins_folder();

// Meant to re-point the pins of `folder` whose launcher program is gone at `program` and answer how
// many were changed. Today it reads no pin and always answers 0: the ".desktop" shortcuts are not
// looked at yet, so a pin to a removed launcher stays as it is.
int repoint_taskbar_pins(const std::string& folder, const std::string& program);

} // namespace sdlfe::own
