// The launcher's two records in its write folder from which a start learns what to report about
// the launcher itself: "launcher-version.txt", the highest version ever started with this write
// folder, and "launcher-updated.txt", left by a launcher that has just installed its own update
// and read (and removed) by the next start. Main thread only.
#pragma once

#include <string>

namespace sdlfe::own {

inline constexpr const char* launcher_version_file = "launcher-version.txt";
inline constexpr const char* update_note_file = "launcher-updated.txt";

// What a start is, as far as the launcher's own reports go.
enum class LauncherStart {
    nothing_new = 0, // nothing to report (or the update note reports it)
    first = 1,       // the first launcher ever started in this write folder: "install"
    higher = 2,      // a higher version than any started here before: "update" by hand
};

// Reads the highest version started here into `previous` ("" when none), answers what this start
// is, and rewrites the record when it is missing or names a lower version. An empty folder or
// version answers nothing_new and touches nothing. A record that cannot be written changes
// nothing else; the next start then sees the old one.
LauncherStart note_launcher_version(const std::string& write_folder, bool ran_before, bool had_update_note,
                                    const std::string& version, std::string* previous);

// The launcher's own update, as the old launcher leaves it and the new one reads it.
struct UpdateNote {
    std::string from;
    std::string to;
    bool from_first_home = false;
};

// Writes "launcher-updated.txt" through a temporary name and a rename, so a failed write leaves
// the file that was there. Nothing for an empty folder; failures are not reported.
void write_update_note(const std::string& write_folder, const UpdateNote& note);

// Reads "launcher-updated.txt" and removes it whatever it held. True when it named a "to"
// version; `note` is left as it was when the file does not open.
[[nodiscard]] bool read_update_note(const std::string& write_folder, UpdateNote& note);

} // namespace sdlfe::own
