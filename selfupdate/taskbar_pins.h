// Taskbar pins that still point at a launcher program that is gone are pointed at this launcher.
// Here a pin is a desktop-entry file (".desktop") of the pins folder: its Exec= (and TryExec=)
// name the program, Path= its working folder and Icon= its picture.
#pragma once

#include <string>

namespace sdlfe::own {

// FL3_PINS_DIR when set (even empty: then none); none when FL3_LAUNCHER_APP_ID is set and not empty
// (a launcher of another Setup leaves the user's pins alone); else the taskbar's folder under
// roaming application data.
std::string taskbar_pins_folder();

// Re-points the pins of `folder` whose launcher program is gone at `program`; answers how many
// were changed. An empty folder or one that is not a folder does nothing.
int repoint_taskbar_pins(const std::string& folder, const std::string& program);

// 0 a local drive, 1 anything that cannot be judged (a relative path, too short), 2 a network place.
int drive_kind(const std::string& path);

// Whether a pin's target is a launcher program other than `launcher` that is gone from a local drive.
bool is_gone_launcher(const std::string& target, bool exists, int drive, const std::string& launcher);

} // namespace sdlfe::own
