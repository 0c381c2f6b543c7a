// A start-up chore: older programs stored some file names of the player's folders through the
// legacy code page, so a name like "ü" shows on disk as its UTF-8 bytes read in that code page
// ("Ã¼"). This puts such names right, once per write folder.
#pragma once

#include <string>

namespace sdlfe {

// The marker, in the write folder, that the names there were put right.
inline constexpr const char* old_names_marker = "names-utf8.done";

// Renames the legacy-named files and folders below the write folder's "pilots", "configs",
// "keys", "export" and "import", then leaves the marker; does nothing when the marker is there,
// the process is not UTF-8 or the legacy code page is UTF-8. Reports each rename on standard
// output; never fails.
void fix_old_names(const std::string& write_dir);

} // namespace sdlfe
