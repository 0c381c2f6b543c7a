// One file of a data move: copied through the file-operations layer and flushed to disk, then read
// back side by side with its original.
#pragma once

#include <string>

namespace qxkit::data_folder {

// Copies `from` over `to` (replacing it), keeping the permission bits and last-write time, and
// flushes the copy to disk. False with the system's text on failure.
[[nodiscard]] bool copy_file_flushed(const std::string& from, const std::string& to, std::string& error);

// True when both files open and hold the same bytes, read 1 MiB at a time into two buffers.
bool same_bytes(const std::string& a, const std::string& b);

} // namespace qxkit::data_folder
