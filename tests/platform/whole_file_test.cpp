/*
 * Checks the whole-file helpers: a read returns the bytes unchanged and reads a missing file as
 * empty. A write replaces longer content entirely and creates an empty file. It fails on a missing
 * parent folder, which it does not create, or on a folder.
 */
#include <gtest/gtest.h>

#include "platform/whole_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(WholeFile, reads_and_writes_bytes_as_they_are)
{
    fl3test::TempDir dir;
    EXPECT_EQ(sdlfe::read_whole_file(dir / "missing"), "");
    fl3test::write_file(dir / "empty", "");
    EXPECT_EQ(sdlfe::read_whole_file(dir / "empty"), "");
    fl3test::write_file(dir / "crlf", "a=1\r\nb=2\r\n");
    EXPECT_EQ(sdlfe::read_whole_file(dir / "crlf"), "a=1\r\nb=2\r\n");

    fl3test::write_file(dir / "long", "a much longer old text");
    ASSERT_TRUE(sdlfe::write_text_file(dir / "long", "new\n"));
    EXPECT_EQ(fl3test::read_file(dir / "long"), "new\n");
    ASSERT_TRUE(sdlfe::write_text_file(dir / "made", ""));
    EXPECT_TRUE(fs::is_regular_file(dir / "made"));

    EXPECT_FALSE(sdlfe::write_text_file(dir / "no-folder/file", "x"));
    EXPECT_FALSE(fs::exists(dir / "no-folder"));
    fs::create_directory(dir / "a-folder");
    EXPECT_FALSE(sdlfe::write_text_file(dir / "a-folder", "x"));
}
