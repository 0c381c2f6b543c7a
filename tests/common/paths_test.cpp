/*
 * Tests the path helpers. join_path joins two texts, and find_nocase resolves a relative path
 * under a folder by matching each part in any case, returning the real spelling or empty text.
 * path_text keeps a path's bytes, and the CRC-32 can be chained over pieces.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/crc32.h"
#include "common/paths.h"
#include "support/temp_dir.h"

TEST(Paths, join_path)
{
    // An empty base yields the relative part alone, and a base that ends in '/' gets no second
    // one.
    EXPECT_EQ(sdlfe::join_path("", "b"), "b");
    EXPECT_EQ(sdlfe::join_path("x/", "y"), "x/y");
    EXPECT_EQ(sdlfe::join_path("x", "y"), "x/y");
}

TEST(Paths, find_nocase_matches_each_part_whatever_its_case)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "data/MAPS/A.TXT", "a");
    fl3test::write_file(dir / "data/maps2/b", "b");
    fl3test::write_file(dir / "Other/x", "x");
    const std::string root = dir.str();
    struct Row {
        const char* label;
        std::string folder;
        std::string relative;
        std::string found;
    };
    // The folder text itself is matched in any case, and empty parts from doubled or edge slashes
    // are dropped. An empty relative path returns the folder in its real case.
    const Row rows[] = {
        {"every part in another case", root, "Data/Maps/a.txt", root + "/data/MAPS/A.TXT"},
        {"exact spelling", root, "data/MAPS/A.TXT", root + "/data/MAPS/A.TXT"},
        {"empty parts skipped", root, "/DATA//maps/a.txt/", root + "/data/MAPS/A.TXT"},
        {"a missing part", root, "Data/Maps/b.txt", ""},
        {"a missing folder part", root, "Data/Nope/a.txt", ""},
        {"the folder in the wrong case", root + "/DATA/Maps", "a.txt", root + "/data/MAPS/A.TXT"},
        {"the folder missing", root + "/nope/maps", "a.txt", ""},
        {"nothing relative", root + "/OTHER", "", root + "/Other"},
        {"a relative path that is longer than the name", root, "data/maps", root + "/data/MAPS"},
        {"non-UTF-8 part", root, "data/\xFF", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(sdlfe::find_nocase(row.folder, row.relative), row.found);
    }
    // Texts of many parts are walked without recursion, and quickly.
    std::string deep = root;
    while (deep.size() < 4000)
        deep += "/x";
    EXPECT_EQ(sdlfe::find_nocase(deep, "a"), "");
    std::string dots;
    while (dots.size() < 3900)
        dots += "./";
    // The '.' parts are kept as written in the result, and only DATA takes its real spelling.
    EXPECT_TRUE(sdlfe::find_nocase(root, dots + "DATA") == root + "/" + dots + "data");
    EXPECT_EQ(sdlfe::find_nocase(root, std::string(100000, '.')), "") << "longer than any path";
}

TEST(Paths, find_nocase_under_the_current_folder)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "Games/FL3.exe", "x");
    std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // An empty folder resolves against the current folder, and the result stays relative, with no
    // leading './' or '/'.
    std::string found = sdlfe::find_nocase("", "games/fl3.EXE");
    std::filesystem::current_path(was);
    EXPECT_EQ(found, "Games/FL3.exe");
}

TEST(Paths, path_text_keeps_the_bytes)
{
    std::string out;
    ASSERT_TRUE(sdlfe::path_text(std::filesystem::path("/a/\xC3\xBC/\xFF"), &out));
    EXPECT_EQ(out, "/a/\xC3\xBC/\xFF");
}

TEST(Paths, crc32_msb)
{
    EXPECT_EQ(sdlfe::crc32_msb(0, "123456789", 9), 0x89A1897Fu);
    // Zero bytes leave the starting value as it was given.
    EXPECT_EQ(sdlfe::crc32_msb(0x1234, "", 0), 0x1234u);
    // Continuing over a second piece gives the checksum of the whole.
    EXPECT_EQ(sdlfe::crc32_msb(sdlfe::crc32_msb(0, "1234", 4), "56789", 5), 0x89A1897Fu);
}
