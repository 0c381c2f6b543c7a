// The launcher's own folder and what it says about this copy: portable or installed by its Setup,
// and the list of old files a portable update could not remove at once.
#pragma once

#include <string>
#include <vector>

namespace sdlfe::own {

inline constexpr const char* leftover_list_name = ".launcher-update-old.txt";
inline constexpr const char* update_staging_name = ".launcher-update";

// The launcher's own program in its folder.
#ifdef _WIN32
inline constexpr const char* launcher_program_name = "fl3launcher.exe";
#else
inline constexpr const char* launcher_program_name = "fl3launcher";
#endif

// FL3_UPDATE_PORTABLE when set and not empty; else the program's folder (SDL's base path, ending
// in a separator); else the empty text.
std::string launcher_folder();

// True unless the folder holds an uninstaller ("unins…" ".exe" in any letter case). An empty
// folder name answers false; a folder that cannot be listed answers true.
bool lacks_uninstaller(const std::string& folder);

// Whether the text, with its ASCII letters lower-cased, ends with the lower-case suffix.
bool ends_with_nocase(const std::string& text, const std::string& suffix);

// The mark that the release's zip carries, so that a copy unpacked from it counts as portable.
inline constexpr const char* portable_copy_marker_name = ".launcher-portable";

// A portable copy is updated from the release's zip, a Setup-installed one through its Setup. On
// Windows a copy without an uninstaller is portable; elsewhere only FL3_UPDATE_PORTABLE, a
// "portable.txt" or the zip's own mark beside the program make it so.
bool is_portable_copy();

// Writes the file whole through "<path>.part", flushed and renamed over it, so a reader sees the
// old content or the new, and flushes it again under its name and its folder, so that the ".part"
// a later start removes by name no longer names the file's clusters. A ".part" that a stop leaves is
// replaced by the next write. When a flush after the rename fails the new content is in place but
// may not survive a power cut, and the write fails.
[[nodiscard]] bool write_via_part(const std::string& path, const std::string& text, std::string& error);

// The entries of the left-over list in the folder; empty when there is none.
std::vector<std::string> read_leftover_list(const std::string& folder);
// Writes the list whole, or removes it when it is empty. False with the reason when the list may
// not be on the disk as given.
[[nodiscard]] bool write_leftover_list(const std::string& folder, const std::vector<std::string>& entries,
                                       std::string& error);

} // namespace sdlfe::own
