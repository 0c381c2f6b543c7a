#include "operations/log_tail.h"

#include <cstdint>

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
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string piece = bytes.substr(start, end - start);
        const std::size_t kept = piece.find_last_not_of(" \t\r");
        piece.resize(kept == std::string::npos ? 0 : kept + 1);
        if (!piece.empty())
            lines.push_back(std::move(piece));
        start = end + 1;
    }
    if (size > tail_bytes && !lines.empty())
        lines.erase(lines.begin());
    if (lines.size() > count)
        lines.erase(lines.begin(), lines.end() - count);
    return lines;
}

} // namespace sdlfe
