// Steps shared by the install of a release and the install of a picked zip: the new copy's
// "portable.txt" rule, its file list, and the removal of an emptied download folder.
#pragma once

#include <filesystem>
#include <string>

#include "kit/file_list.h"

namespace sdlfe::games {

// Keeps the new copy's "portable.txt" only when the copy at the target had one that came with its
// release, or, when the target has none, when the launcher itself runs portable.
void settle_portable_note(const std::string& program, const std::filesystem::path& target);

// Writes the new copy's "rebuild-files.sha256" unless the release brought its own; a failure is
// logged and never fails the install. `unpacked` holds the digests the unpacking took (may be null).
void write_file_list(const std::filesystem::path& staging, const qxkit::KnownDigests* unpacked);

// Removes the folder when it exists and is empty; errors are ignored.
void remove_folder_if_empty(const std::filesystem::path& folder);

} // namespace sdlfe::games
