// Reading a small file whole, with a size limit, telling a missing file from one that exists but
// cannot be read: settings, configuration and records treat the two differently.
#pragma once

#include <cstdint>
#include <string>

namespace qxkit {

enum class ReadEnd {
    whole,      // `bytes` holds the whole file
    missing,    // nothing at the path (or a part of it is not a folder)
    not_opened, // something is there but cannot be opened (no access, for example)
    too_long,   // longer than the limit; `bytes` is empty
    failed,     // opened but not read (not a regular file, a read error)
};

struct FileRead {
    ReadEnd end = ReadEnd::failed;
    std::string bytes;
    std::string error; // the system's text for why, when the end is neither whole nor too_long
};

inline constexpr std::uint64_t no_read_limit = UINT64_MAX;

// Reads the regular file at `path` as bytes (no line-end translation), at most `limit` bytes.
// The file is opened close-on-exec and shared with other programs that read or write it.
FileRead read_file(const std::string& path, std::uint64_t limit = no_read_limit);

} // namespace qxkit
