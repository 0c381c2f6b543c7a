/*
 * Hashes a file in pieces as it grows: catch_up opens it on the first call that finds it, then
 * feeds only the bytes after the last read, and finish drains the rest and accepts the digest only
 * when the count hashed matches the size.
 */
#include "net/growing_digest.h"

namespace sdlfe {

void GrowingDigest::restart()
{
    file.close();
    opened = false;
    failed = false;
    state = Sha256();
    hashed = 0;
}

std::uint64_t GrowingDigest::catch_up(const std::string& path, std::uint64_t most)
{
    if (failed)
        return 0;
    std::string error;
    if (!opened) {
        if (!file.open(path, error))
            return 0; // curl has not made it yet
        opened = true;
    }
    std::uint64_t fed = 0;
    if (!state.feed_file(file, most, fed, error))
        failed = true;
    hashed += fed;
    return fed;
}

std::string GrowingDigest::finish(const std::string& path, std::uint64_t size)
{
    // Stops at the first call that hashes nothing, at the end or after a failed read.
    while (catch_up(path, UINT64_MAX) > 0) {}
    if (failed || !opened || hashed != size)
        return {};
    return state.hex_digest();
}

} // namespace sdlfe
