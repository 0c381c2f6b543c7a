/*
 * Reads at most tail_bytes from the end of a game's log through read_file_end, splits the text at
 * newlines, trims each piece's end and drops blank ones.
 */
#include "operations/log_tail.h"

#include <cstdint>

#include "common/split_text.h"
#include "platform/private_files.h"

namespace sdlfe {

namespace {

constexpr std::uint64_t tail_bytes = 65536;

} // namespace

std::vector<std::string> read_log_tail(const std::string& path, unsigned count)
{
    std::string bytes;
    std::uint64_t size = 0;
    if (!qxkit::read_file_end(path, tail_bytes, bytes, size) || size < 1)
        return {};
    std::vector<std::string> lines;
    for (std::string_view piece : split_at(bytes, '\n')) {
        const std::size_t kept = piece.find_last_not_of(" \t\r");
        if (kept != std::string_view::npos)
            lines.emplace_back(piece.substr(0, kept + 1));
    }
    // The read began mid-file, so its first piece may be a partial line and is dropped.
    if (size > tail_bytes && !lines.empty())
        lines.erase(lines.begin());
    if (lines.size() > count)
        lines.erase(lines.begin(), lines.end() - count);
    return lines;
}

} // namespace sdlfe
