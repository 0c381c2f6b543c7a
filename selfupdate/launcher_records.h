// The launcher's own version records in the write folder: "launcher-updated.txt", the note a
// self-update leaves for the next start, and "launcher-version.txt", the highest version started
// there. Stand-in declarations until the records land (selfupdate/): the bodies in
// selfupdate_least.cpp read nothing and answer "no note, nothing new".
#pragma once

#include <string>

namespace sdlfe::own {

// Reads and removes "launcher-updated.txt"; true when it named a "to" version.
bool read_update_note(const std::string& write_folder, std::string* from, std::string* to, bool* from_first_home);

// Updates "launcher-version.txt": 0 nothing to report, 1 the first launcher started in this
// folder, 2 a higher version than any started here (previous then holds the highest before).
int note_launcher_version(const std::string& write_folder, bool ran_before, bool had_update_note,
                          const std::string& version, std::string* previous);

} // namespace sdlfe::own
