// The start-up clean-up: downloads older than an hour, and the old files a portable update could
// not remove while the launcher ran. Run once by the program entry; it never fails the start and
// logs only what it removed.
#pragma once

#include <cstddef>
#include <string>

namespace sdlfe::own {

void clean_update_leftovers();

// Removes the regular files older than an hour directly in `folder`, then the folder itself when
// nothing else stays. With a marker, a folder without that marker file is not the launcher's and
// is left alone. Only a real folder of this user's own is cleaned, and no link is followed.
void remove_old_downloads(const std::string& folder, const std::string& marker = std::string());

// Removes the files the last portable update moved aside and lists those that are still held, or
// that the journal of an update that is still being put in place names. Answers how many were
// removed.
std::size_t remove_replaced_files(const std::string& launcher_folder);

} // namespace sdlfe::own
