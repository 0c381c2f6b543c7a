// Where the launcher keeps its own files, and where each game's player data normally lives. The
// write folder is the central game's own data folder, so "fl3.cfg" and the logs are shared with it.
#pragma once

#include <string>

#include "datafolder/usual_folder.h"

namespace sdlfe {

// Chooses the launcher's write folder: the central game's data folder, following its pointer. A
// pointer naming a folder that cannot be used is reported on standard error and, when boxes may
// be shown, in a box that offers to try again. False when no usable folder was found;
// `pass_write_dir` (when given) tells whether the games must be told the folder.
[[nodiscard]] bool choose_write_folder(std::string& write_dir, bool may_show_box, bool* pass_write_dir);

// Whether the launcher ran in this write folder before: its log or its version record is there
// (a failed look counts as absent). True for an empty folder text.
bool launcher_seen_in(const std::string& write_dir);

} // namespace sdlfe
