/*
 * Feeds DigestsAside file after file through begin, add in pieces and end, then takes every result
 * at once with finish and compares them with SHA-256 digests of the whole data computed directly.
 * One test covers an empty file, sizes at and just past 262144 bytes, many small files and a
 * repeated path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/sha256.h"
#include "kit/digests_aside.h"

namespace {

// A seed-dependent pattern, so files of equal size still differ.
std::string bytes_of(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 2654435761u + seed) >> 11);
    return bytes;
}

std::string sum_of(const std::string& bytes) { return sdlfe::sha256_hex(bytes.data(), bytes.size()); }

} // namespace

TEST(DigestsAside, digests_equal_those_of_the_whole_files_however_they_were_cut)
{
    struct File {
        std::string path;
        std::string data;
        std::size_t piece; // the size the writer hands the bytes over in
    };
    // Sizes around the hashing thread's buffers (256 KiB), and more files than it buffers at once.
    std::vector<File> files = {
        {"empty", "", 1000},
        {"one byte", "x", 1000},
        {"a buffer", bytes_of(262144, 1), 65536},
        {"a buffer and a byte", bytes_of(262145, 2), 100000},
        {"d/many buffers", bytes_of(5 * 1048576 + 3, 3), 65516},
        {"d/odd pieces", bytes_of(700001, 4), 4097},
        {"one byte", "replaced by a later file of the same path", 7},
    };
    // Forty more files of 70000 + i bytes.
    for (int i = 0; i < 40; ++i)
        files.push_back({"small/" + std::to_string(i), bytes_of(70000 + i, 10 + i), 65536});

    qxkit::DigestsAside aside;
    // The last piece is cut to what remains: 262145 bytes in pieces of 100000 go as 100000, 100000
    // and 62145; an empty file gets only begin and end.
    for (const File& file : files) {
        aside.begin(file.path);
        for (std::size_t at = 0; at < file.data.size(); at += file.piece)
            aside.add(file.data.data() + at, std::min(file.piece, file.data.size() - at));
        aside.end();
    }
    qxkit::KnownDigests digests = aside.finish();

    qxkit::KnownDigests expected;
    // Filled in the same order, so the repeated "one byte" path keeps the later file's digest, as
    // finish must too.
    for (const File& file : files)
        expected[file.path] = sum_of(file.data);
    EXPECT_EQ(digests, expected);
}
