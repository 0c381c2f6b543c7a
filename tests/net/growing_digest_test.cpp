/*
 * Checks GrowingDigest, which hashes a file with SHA-256 while another process is still writing
 * it. catch_up hashes up to the given number of new bytes and returns how many it took. finish
 * hashes the rest up to the expected size and returns the hex digest, or an empty string when the
 * bytes already hashed no longer fit the file. restart starts over from byte zero.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/sha256.h"
#include "net/growing_digest.h"
#include "support/temp_dir.h"

namespace {

std::string sum_of(const std::string& bytes) { return sdlfe::sha256_hex(bytes.data(), bytes.size()); }

void append(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(GrowingDigest, hashes_a_file_while_it_grows)
{
    fl3test::TempDir dir;
    const std::string path = (dir / "file.zip.part").string();
    // Over 2 MiB of patterned bytes, so a single catch-up takes in a whole MiB at once.
    std::string whole(2 * 1048576 + 77, '\0');
    for (std::size_t i = 0; i < whole.size(); ++i)
        whole[i] = static_cast<char>(i * 31 + i / 4099);

    sdlfe::GrowingDigest digest;
    // A missing file counts as nothing new, not as an error.
    EXPECT_EQ(digest.catch_up(path, UINT64_MAX), 0u) << "curl has not made the file yet";
    append(path, whole.substr(0, 1000));
    EXPECT_EQ(digest.catch_up(path, 100), 100u) << "no more than asked";
    EXPECT_EQ(digest.catch_up(path, UINT64_MAX), 900u);
    EXPECT_EQ(digest.catch_up(path, UINT64_MAX), 0u) << "nothing new";
    append(path, whole.substr(1000, 1048576));
    EXPECT_EQ(digest.catch_up(path, UINT64_MAX), 1048576u);
    append(path, whole.substr(1000 + 1048576));
    EXPECT_EQ(digest.finish(path, whole.size()), sum_of(whole)) << "the rest is hashed at the end";
}

TEST(GrowingDigest, gives_no_digest_for_a_file_changed_behind_it)
{
    fl3test::TempDir dir;
    const std::string path = (dir / "file.zip.part").string();
    append(path, "abcdef");
    sdlfe::GrowingDigest digest;
    EXPECT_EQ(digest.catch_up(path, UINT64_MAX), 6u);
    std::filesystem::resize_file(path, 2);
    EXPECT_EQ(digest.finish(path, 2), "") << "6 bytes hashed, 2 there: the caller reads the file itself";

    sdlfe::GrowingDigest again;
    EXPECT_EQ(again.catch_up(path, UINT64_MAX), 2u);
    std::filesystem::remove(path);
    append(path, "a new file");
    again.restart();
    EXPECT_EQ(again.finish(path, 10), sum_of("a new file")) << "after a restart it reads the new file from its start";
    // A digest that never read the file gives no digest, even when size 0 is expected.
    EXPECT_EQ(sdlfe::GrowingDigest().finish((dir / "none").string(), 0), "") << "a file never seen";
}
