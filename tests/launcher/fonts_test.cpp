/*
 * Tests how the launcher picks its fonts. font.ttf in the given assets folder is the title font,
 * and font_body.ttf is the body font, which falls back to the title font when absent. Folders
 * named like fonts are ignored, and find_fonts logs both choices.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "launcher/fonts.h"
#include "support/temp_dir.h"

namespace {

TEST(Fonts, the_assets_folder_comes_first_and_only_files_count)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "font.ttf", "title");
    const std::string title = (dir / "font.ttf").string();
    EXPECT_EQ(sdlfe::find_font(dir.str()), title);
    EXPECT_EQ(sdlfe::find_body_font(dir.str()), title); // no font_body.ttf: font.ttf for both

    fl3test::write_file(dir / "font_body.ttf", "body");
    EXPECT_EQ(sdlfe::find_body_font(dir.str()), (dir / "font_body.ttf").string());

    // A folder named like a font is not a font.
    fl3test::TempDir folders;
    std::filesystem::create_directories(folders / "font.ttf");
    std::filesystem::create_directories(folders / "font_body.ttf");
    // An empty assets folder gives the fallback font, which may itself be empty. When it is not
    // empty, it must name a regular file.
    const std::string fallback = sdlfe::find_font("");
    EXPECT_EQ(sdlfe::find_font(folders.str()), fallback);
    EXPECT_EQ(sdlfe::find_body_font(folders.str()), fallback);
    if (!fallback.empty())
        EXPECT_TRUE(std::filesystem::is_regular_file(fallback));
}

TEST(Fonts, the_start_up_logs_both)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "font.ttf", "title");
    testing::internal::CaptureStdout();
    const sdlfe::FontPaths paths = sdlfe::find_fonts(dir.str());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(paths.title, (dir / "font.ttf").string());
    EXPECT_EQ(paths.body, paths.title);
    // Both choices are logged, one line each, even when the body font is only the title font
    // again.
    EXPECT_EQ(log, "fl3: launcher: font " + paths.title + "\nfl3: launcher: small lines' font " + paths.body + "\n");
}

} // namespace
