/*
 * Tests for the seen file, which holds key-tab-version lines in a folder: how it is parsed, how it
 * is written sorted, and that a failed write leaves the earlier file whole.
 */
#include "screens/seen_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_ops.h"
#include "platform/whole_file.h"
#include "support/temp_dir.h"

namespace {

TEST(SeenFile, reads_key_tab_version_lines)
{
    fl3test::TempDir dir;
    // Empty lines and lines without a tab are skipped, and only the first tab splits a line. A
    // trailing CR is dropped, a later duplicate key wins, and an empty version is kept on read. A
    // missing file reads as empty.
    ASSERT_TRUE(
        sdlfe::write_text_file(dir.path() / "seen.txt", "fl3\t1.2.0\nonly-a-key\n\njf\ta\tb\r\nfl3\t1.3.0\nfl1\t\n"));
    const sdlfe::SeenMap seen = sdlfe::read_seen_file(dir.path().string());
    EXPECT_EQ(seen, (sdlfe::SeenMap{{"fl1", ""}, {"fl3", "1.3.0"}, {"jf", "a\tb"}}));
    EXPECT_TRUE(sdlfe::read_seen_file((dir.path() / "missing").string()).empty());
}

TEST(SeenFile, writes_sorted_entries_with_a_version_and_creates_the_folder)
{
    fl3test::TempDir dir;
    const std::string folder = (dir.path() / "whats-new").string();
    std::string error;
    // On writing, the entry with an empty version is left out and the keys come out sorted.
    ASSERT_TRUE(sdlfe::write_seen_file(folder, {{"jf", "2.0.1"}, {"fl1", ""}, {"fl3", "1.2.0"}}, error)) << error;
    EXPECT_EQ(sdlfe::read_whole_file(folder + "/seen.txt"), "fl3\t1.2.0\njf\t2.0.1\n");
}

// A write that fails part-way must not cost the player the entries already there.
TEST(SeenFile, failed_write_keeps_the_old_file)
{
    fl3test::TempDir dir;
    const std::string folder = dir.path().string();
    std::string error;
    ASSERT_TRUE(sdlfe::write_seen_file(folder, {{"fl3", "1.2.0"}, {"jf", "2.0.1"}}, error)) << error;
    // Each pass fails every write or every rename with code 28 through the file-ops hook, then
    // clears the hook before the old file is read back.
    for (const qxkit::fileops::Op op : {qxkit::fileops::Op::write, qxkit::fileops::Op::rename}) {
        qxkit::fileops::set_hook([op](const qxkit::fileops::Call& call) {
            return call.op == op ? qxkit::fileops::Act{qxkit::fileops::Act::fail, 28} : qxkit::fileops::Act{};
        });
        EXPECT_FALSE(sdlfe::write_seen_file(folder, {{"fl3", "1.3.0"}}, error));
        qxkit::fileops::set_hook({});
        EXPECT_EQ(sdlfe::read_whole_file(dir.path() / "seen.txt"), "fl3\t1.2.0\njf\t2.0.1\n");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file is left";
}

} // namespace
