/*
 * Finds a game's program file and reads its version stamp without running it. program_path checks
 * three fixed places and then each ".app" bundle; program_version_stamp reads the file in 1 MiB
 * blocks, carrying the last 256 bytes of each into the next, so stamp_in can find a marker and its
 * zero-ended text even when a block boundary cuts them.
 */
#include "games/program_file.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "games/game_protocol.h"
#include "kit/folder_paths.h"

namespace sdlfe::games {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t block_size = 1048576;
// More than the longest stamp (marker, 63 bytes, zero byte), so a stamp cut by a read is found.
constexpr std::size_t carried = 256;

bool is_file(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(fs::status(path, ec)) && !ec;
}

// The first valid stamp in the window, or "" (also when a candidate is not yet complete).
std::string stamp_in(const std::string& window, const std::string& marker)
{
    std::size_t at = window.find(marker);
    while (at != std::string::npos) {
        std::size_t start = at + marker.size();
        // A marker at the window's end, or text not yet ended by a zero byte, is incomplete:
        // nothing is returned, and the carried tail lets the next block complete it.
        if (start >= window.size())
            return {};
        std::size_t zero = window.find('\0', start);
        if (zero == std::string::npos)
            return {};
        std::size_t length = zero - start;
        // A stamp is 1 to longest_stamp bytes of printable ASCII without spaces (0x21 to 0x7E); an
        // invalid candidate moves the search one byte past its marker.
        bool valid = length >= 1 && length <= protocol::longest_stamp;
        for (std::size_t i = start; valid && i < zero; ++i) {
            unsigned char byte = static_cast<unsigned char>(window[i]);
            valid = byte >= 0x21 && byte <= 0x7E;
        }
        if (valid)
            return window.substr(start, length);
        at = window.find(marker, at + 1);
    }
    return {};
}

} // namespace

std::string program_path(const std::string& folder, const std::string& file_name)
{
    if (folder.empty())
        return {};
    std::error_code ec;
    if (!fs::is_directory(fs::status(folder, ec)) || ec)
        return {};
    const fs::path base = folder;
    const fs::path places[] = {base / file_name, base / "usr" / "bin" / file_name,
                               base / "squashfs-root" / "usr" / "bin" / file_name};
    for (const fs::path& place : places)
        if (is_file(place))
            return qxkit::path_text_or(place, "");
    // A failed listing or step ends the scan, which then returns empty.
    for (fs::directory_iterator it(base, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".app")
            continue;
        fs::path place = it->path() / "Contents" / "MacOS" / file_name;
        if (is_file(place))
            return qxkit::path_text_or(place, "");
    }
    return {};
}

std::string program_file_name(upgrades::update::Game game)
{
    return std::string(upgrades::update::game_names(game).program) + ".exe";
}

std::string program_path(const std::string& folder, upgrades::update::Game game)
{
    return program_path(folder, program_file_name(game));
}

std::string program_version_stamp(const std::string& file)
{
    std::FILE* in = std::fopen(file.c_str(), "rbe");
    if (in == nullptr)
        return {};
    const std::string marker = protocol::stamp_marker();
    std::vector<char> buffer(block_size);
    std::string window;
    std::string found;
    while (found.empty()) {
        std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        if (got == 0)
            break;
        window.append(buffer.data(), got);
        found = stamp_in(window, marker);
        // Example: after the first full read the window holds 1048576 bytes and is cut to its last
        // 256, so the next pass searches 1048832 bytes.
        if (window.size() > carried)
            window.erase(0, window.size() - carried);
    }
    std::fclose(in);
    return found;
}

} // namespace sdlfe::games
