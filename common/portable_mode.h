// Portable mode: a copy of the launcher with "portable.txt" beside its program keeps its own files
// and its games in its own folder. Detected once at start; read from every part of the launcher.
#pragma once

#include <string>

namespace sdlfe {

struct PortableMode {
    bool requested = false; // "portable.txt" lies beside the program (a file, not a folder or link)
    bool active = false;    // requested, and "user-data" there is a real folder this user can write
    std::string user_data;  // that "user-data" folder; empty unless active
    std::string problem;    // why a requested portable mode is not active
};

PortableMode detect_portable_mode(const std::string& program_folder);

// Stores the detected record for the whole process. The entry calls it once, before any thread.
void set_portable_mode(const PortableMode& mode);

// The process-wide record; all false and empty until the entry stored it.
const PortableMode& portable_mode();

// Where a portable copy keeps its games: the folder that holds "user-data"; empty otherwise.
std::string portable_games_folder();

// The line that explains why a requested portable mode is not in use; empty when there is none.
std::string portable_report(const PortableMode& mode, const std::string& who, const std::string& where);

} // namespace sdlfe
