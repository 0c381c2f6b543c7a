// The per-user folders the system names for programs' own data.
#pragma once

#include <string>

namespace qxkit {

// Roaming application data: APPDATA when set and not empty, else XDG_CONFIG_HOME, else ~/.config.
// Empty when none can be named.
std::string roaming_app_data();

// Local application data: LOCALAPPDATA when set and not empty, else XDG_DATA_HOME, else
// ~/.local/share. Empty when none can be named.
std::string local_app_data();

// The folder of programs installed for every user: ProgramFiles when set and not empty, else none.
std::string program_files();

} // namespace qxkit
