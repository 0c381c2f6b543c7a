// The SHA-256 of a file that curl is still writing: each call hashes what was appended since the
// last one, so the digest is ready when the download ends instead of costing a second read of the
// whole file. Used by the file download on its own thread.
#pragma once

#include <cstdint>
#include <string>

#include "common/sha256.h"
#include "platform/file_reader.h"

namespace sdlfe {

class GrowingDigest {
public:
    // Forgets what was hashed: the next call reads the file from its first byte. For a run of curl
    // that writes the file from the start, and for a file that was removed.
    void restart();
    // Hashes at most `most` bytes appended since the last call; answers how many. A file that is
    // not there yet gives 0. After a failed read the digest is given up and `finish` answers empty.
    std::uint64_t catch_up(const std::string& path, std::uint64_t most);
    // Hashes the rest of the file and answers its digest, or empty when the bytes hashed are not
    // exactly `size` (the file's size now) or a read failed: the caller then reads the file anew.
    std::string finish(const std::string& path, std::uint64_t size);

private:
    qxkit::FileReader file;
    bool opened = false;
    bool failed = false;
    Sha256 state;
    std::uint64_t hashed = 0;
};

} // namespace sdlfe
