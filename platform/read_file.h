// Reading a small file whole, with a size limit, telling a missing file from one that exists but
// cannot be read: settings, configuration and records treat the two differently.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// Takes the next line off the front of `rest`: up to LF (not included), with one CR before it
// dropped; the last line may lack its LF. Callers loop while `rest` is not empty.
inline std::string_view take_line(std::string_view& rest)
{
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace qxkit
