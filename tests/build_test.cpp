#include <gtest/gtest.h>

#include <filesystem>

// The build leaves the program with its assets folder beside it.
TEST(Build, program_and_assets_folder_are_in_place)
{
    const std::filesystem::path build = FL3_BUILD_DIR;
    EXPECT_TRUE(std::filesystem::is_regular_file(build / "fl3launcher"));
    EXPECT_TRUE(std::filesystem::is_regular_file(build / "assets/launcher/font.ttf"));
    EXPECT_TRUE(std::filesystem::is_regular_file(build / "assets/launcher/font_body.ttf"));
}
