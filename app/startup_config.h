// The five values the entry takes from "fl3.cfg" at start. Unlike the single-key reader, a later
// line of a key replaces an earlier one, and the notes marks are taken as they are.
#pragma once

#include <string>

#include "launcher/launcher_options.h"

namespace sdlfe {

// Applies the text of a configuration file to the options' install folders and notes marks.
void apply_startup_config(const std::string& text, LauncherOptions& options);

// Reads "fl3.cfg" of the write folder into the options; a missing or unreadable file leaves them.
void read_startup_config(const std::string& write_dir, LauncherOptions& options);

} // namespace sdlfe
