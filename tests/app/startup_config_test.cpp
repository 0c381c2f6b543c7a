/*
 * Checks how a startup config text fills LauncherOptions. Each key=value line sets the field whose
 * key matches exactly, and the last line for a key wins. One CR before the line end is dropped,
 * values are kept untrimmed, and a folder without fl3.cfg leaves the fields empty.
 */
#include <gtest/gtest.h>

#include "app/startup_config.h"
#include "support/temp_dir.h"

TEST(StartupConfig, takes_the_five_keys_with_the_last_line_winning)
{
    // Each row is a config text with the install and fl3_notes values it must produce. An empty
    // expected value means the field ends empty, either because no line matched or because the
    // matching line gave nothing after '='.
    const struct {
        const char* label;
        const char* text;
        const char* install;
        const char* fl3_notes;
    } rows[] = {
        {"LF", "install=/games/fl3\nfl3_notes=0a1b2c3d\n", "/games/fl3", "0a1b2c3d"},
        {"CRLF reads the same", "install=/games/fl3\r\nfl3_notes=0a1b2c3d\r\n", "/games/fl3", "0a1b2c3d"},
        {"the second of two lines wins", "install=/a\ninstall=/b\n", "/b", ""},
        {"the key alone gives an empty value", "install=/a\ninstall=\n", "", ""},
        {"a blank before the key is no key", " install=/a\n", "", ""},
        {"the key is case-sensitive", "Install=/a\n", "", ""},
        {"a longer key is another key", "installed=/a\n", "", ""},
        {"values stay untrimmed", "install= /a \n", " /a ", ""},
        {"no line end at the end", "install=/a", "/a", ""},
        {"one CR only is cut", "install=/a\r\r\n", "/a\r", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // A fresh options object for each row, so values left by one row cannot reach the next.
        sdlfe::LauncherOptions options;
        // The CRLF rows show that only one CR before the LF is cut: "/a\r\r\n" leaves "/a\r". A
        // last line without any line end is still taken.
        sdlfe::apply_startup_config(row.text, options);
        EXPECT_EQ(options.install, row.install);
        EXPECT_EQ(options.fl3_notes, row.fl3_notes);
    }
}

TEST(StartupConfig, fills_each_field_from_its_own_key)
{
    sdlfe::LauncherOptions options;
    // games_fl3 is not one of the five keys, so its value lands in none of the checked fields.
    // install still takes "/fl3" from its own line.
    sdlfe::apply_startup_config("fl1_game=/fl1\njf_install=/jf\njf_notes=12345678\nfl3_notes=87654321\n"
                                "install=/fl3\ngames_fl3=/ignored\n",
                                options);
    EXPECT_EQ(options.install, "/fl3");
    EXPECT_EQ(options.fl1_game, "/fl1");
    EXPECT_EQ(options.jf_install, "/jf");
    EXPECT_EQ(options.jf_notes, "12345678");
    EXPECT_EQ(options.fl3_notes, "87654321");
}

TEST(StartupConfig, a_missing_file_leaves_the_fields_empty)
{
    fl3test::TempDir dir;
    sdlfe::LauncherOptions options;
    // The first read finds no fl3.cfg and leaves install empty. The second reads the file written
    // after it, where the unknown volume line does not stop jf_install from being taken.
    sdlfe::read_startup_config(dir.str(), options);
    EXPECT_EQ(options.install, "");
    fl3test::write_file(dir / "fl3.cfg", "volume=3\njf_install=/jf\n");
    sdlfe::read_startup_config(dir.str(), options);
    EXPECT_EQ(options.jf_install, "/jf");
}
