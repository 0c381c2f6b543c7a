/*
 * Tests the launcher settings table and the two ways values reach it. apply_settings_text parses
 * one JSON text into the live values. It appends one line per problem, then a count of the keys
 * that matched a setting. read_launcher_settings starts from the defaults, applies the assets
 * folder's file and then the write folder's file, and ends with one line per value that differs
 * from its default. The fixture calls it with two empty paths before and after each test, so
 * values set by one test never reach the next. Most checks compare the exact report lines as well
 * as the resulting values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/settings.h"
#include "support/temp_dir.h"

namespace ix = sdlfe::setting_index;
using Lines = std::vector<std::string>;

namespace {

// Every test starts and ends with the defaults, so tests sharing the process do not meet.
class Settings : public ::testing::Test {
protected:
    // Two empty folder paths give no file to read, so this call only puts every value back to its
    // default; its report lines are not needed.
    void SetUp() override { (void)sdlfe::read_launcher_settings("", ""); }
    void TearDown() override { (void)sdlfe::read_launcher_settings("", ""); }
};

} // namespace

// Checks the table's invariants: 38 rows, each default inside its own min and max, and each
// default live after a reset. Only row 0 may also take 0 outside its range.
TEST_F(Settings, the_table_has_every_row_at_its_index)
{
    ASSERT_EQ(sdlfe::setting_defs.size(), 38u);
    EXPECT_EQ(sdlfe::setting_defs[0].key, "catalog_every_hours");
    EXPECT_TRUE(sdlfe::setting_defs[0].zero_allowed);
    for (const sdlfe::SettingDef& def : sdlfe::setting_defs) {
        SCOPED_TRACE(std::string(def.key));
        // This holds only because SetUp has just reset everything; a value left over from another
        // test would fail here.
        EXPECT_EQ(sdlfe::setting(def.index), def.default_value);
        EXPECT_LE(def.min, def.default_value);
        EXPECT_LE(def.default_value, def.max);
        // catalog_every_hours, row 0, is the single row where 0 is accepted beside its normal
        // range.
        if (def.index != 0)
            EXPECT_FALSE(def.zero_allowed);
    }
    EXPECT_EQ(sdlfe::setting(ix::window_width), 1280);
    EXPECT_EQ(sdlfe::setting(ix::bar_setup_share), 0.15);
    // Index 38 is one past the last row; it and -1 both read as 0 instead of reaching outside the
    // table.
    EXPECT_EQ(sdlfe::setting(38), 0);
    EXPECT_EQ(sdlfe::setting(-1), 0);
}

// Each row's text is applied under the file name "L". The row's exact report lines are compared,
// and so is the named setting's value when the row has one.
TEST_F(Settings, each_text_gives_its_lines_and_values)
{
    struct Row {
        const char* label;
        std::string text;
        Lines lines;
        // -1 marks a row that checks only the report lines.
        int index = -1; // the setting to check, when any
        double value = 0;
    };
    // How the rows resolve. A text that fails to parse reports where it stopped and uses nothing,
    // so vsync keeps its default 1. An out-of-range number is clamped, so 100 becomes 640. A
    // number on a whole-number row rounds half away from zero, so 20.5 becomes 21. On
    // catalog_every_hours, 0.5 is not exactly 0 and is clamped to 4. A string, or true on a volume
    // row, resets that row to its default and is not counted. Keys starting with an underscore are
    // skipped silently. A duplicate key counts twice, and the later value stands.
    const Row rows[] = {
        {"empty text", "", {"settings: L does not read (ends early at byte 0): nothing in it used"}},
        {"an array", "[1]", {"settings: L does not read (not an object): nothing in it used"}},
        {"truncated",
         "{\"vsync\": 0",
         {"settings: L does not read (',' or '}' expected at byte 11): nothing in it used"},
         ix::vsync,
         1},
        {"deeply nested",
         std::string(5000, '['),
         {"settings: L does not read (nested too deep at byte 65): nothing in it used"}},
        {"an empty object", "{}", {"settings: L: 0 read"}},
        {"below the range",
         "{\"window_width\": 100}",
         {"settings: L: window_width 100 is outside 640 to 7680: 640 used", "settings: L: 1 read"},
         ix::window_width,
         640},
        {"rounded",
         "{\"releases_count\": 20.4}",
         {"settings: L: releases_count 20.4 is a whole number: 20 used", "settings: L: 1 read"},
         ix::releases_count,
         20},
        {"halves away from zero",
         "{\"releases_count\": 20.5}",
         {"settings: L: releases_count 20.5 is a whole number: 21 used", "settings: L: 1 read"},
         ix::releases_count,
         21},
        {"zero allowed", "{\"catalog_every_hours\": 0}", {"settings: L: 1 read"}, ix::catalog_every_hours, 0},
        {"zero allowed but not a half",
         "{\"catalog_every_hours\": 0.5}",
         {"settings: L: catalog_every_hours 0.5 is outside 4 to 168 (or 0): 4 used", "settings: L: 1 read"},
         ix::catalog_every_hours,
         4},
        {"on/off as false", "{\"vsync\": false}", {"settings: L: 1 read"}, ix::vsync, 0},
        {"a boolean on another row",
         "{\"sound_hover_volume\": true}",
         {"settings: L: sound_hover_volume is not a number: 0.7 used", "settings: L: 0 read"},
         ix::sound_hover_volume,
         0.7},
        {"a string",
         "{\"vsync\": \"0\"}",
         {"settings: L: vsync is not a number: 1 used", "settings: L: 0 read"},
         ix::vsync,
         1},
        {"above the range",
         "{\"frames_without_vsync\": 1000}",
         {"settings: L: frames_without_vsync 1000 is outside 30 to 240: 240 used", "settings: L: 1 read"},
         ix::frames_without_vsync,
         240},
        {"a fraction held, not rounded",
         "{\"bar_setup_share\": 0.55}",
         {"settings: L: bar_setup_share 0.55 is outside 0 to 0.5: 0.5 used", "settings: L: 1 read"},
         ix::bar_setup_share,
         0.5},
        {"not a whole-number row",
         "{\"game_first_frame_seconds\": 7.5}",
         {"settings: L: 1 read"},
         ix::game_first_frame_seconds,
         7.5},
        {"too large to hold",
         "{\"releases_count\": 1e999}",
         {"settings: L: releases_count 1e999 is too large to hold: 20 used", "settings: L: 1 read"},
         ix::releases_count,
         20},
        {"a lone minus converts to 0", "{\"bar_setup_share\": -}", {"settings: L: 1 read"}, ix::bar_setup_share, 0},
        {"version 1", "{\"version\": 1, \"vsync\": 0}", {"settings: L: 1 read"}, ix::vsync, 0},
        {"version 0.5", "{\"version\": 0.5}", {"settings: L: 0 read"}},
        {"version 2",
         "{\"version\": 2, \"vsync\": 0}",
         {"settings: L: version 2 is newer than this launcher's 1: the keys it knows are read", "settings: L: 1 read"},
         ix::vsync,
         0},
        {"version as a string",
         "{\"version\": \"1\"}",
         {"settings: L: version 1 is newer than this launcher's 1: the keys it knows are read", "settings: L: 0 read"}},
        {"comments and an empty key",
         "{\"_comment\": \"x\", \"_window_width\": 1, \"\": 3}",
         {"settings: L:  is not a setting: ignored", "settings: L: 0 read"}},
        {"case matters",
         "{\"VSYNC\": 0}",
         {"settings: L: VSYNC is not a setting: ignored", "settings: L: 0 read"},
         ix::vsync,
         1},
        {"a later duplicate stands", "{\"vsync\": 0, \"vsync\": 1}", {"settings: L: 2 read"}, ix::vsync, 1},
        {"non-UTF-8 key",
         "{\"\xFF\xFE\": 1}",
         {"settings: L: \xFF\xFE is not a setting: ignored", "settings: L: 0 read"}},
    };
    // Resetting before each row keeps one row's value, such as vsync 0, from passing into the next
    // row's check.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        (void)sdlfe::read_launcher_settings("", "");
        Lines lines;
        // Report lines are appended to the vector passed in rather than returned, which is how
        // several texts can share one report.
        sdlfe::apply_settings_text(row.text, "L", lines);
        EXPECT_EQ(lines, row.lines);
        if (row.index >= 0)
            EXPECT_EQ(sdlfe::setting(row.index), row.value);
    }
}

// A later text does not skip a key it cannot use: the string "off" resets vsync to its default and
// undoes the 0 the first text set.
TEST_F(Settings, a_string_in_the_second_file_resets_what_the_first_set)
{
    Lines lines;
    sdlfe::apply_settings_text("{\"vsync\": 0}", "A", lines);
    EXPECT_EQ(sdlfe::setting(ix::vsync), 0);
    sdlfe::apply_settings_text("{\"vsync\": \"off\"}", "B", lines);
    EXPECT_EQ(sdlfe::setting(ix::vsync), 1);
    // A text that does not read leaves every value as it was.
    sdlfe::apply_settings_text("{\"vsync\": 0", "C", lines);
    EXPECT_EQ(sdlfe::setting(ix::vsync), 1);
}

// The assets file is applied first and the write folder's file second. So window_width 800
// replaces 1920, while vsync 0 from assets survives. The summary then lists each value that now
// differs from its default.
TEST_F(Settings, the_write_folder_wins_key_by_key)
{
    fl3test::TempDir assets;
    fl3test::TempDir write;
    fl3test::write_file(assets / "launcher-settings.json", "{\"vsync\": 0, \"window_width\": 1920}");
    fl3test::write_file(write / "launcher-settings.json", "{\"window_width\": 800}");
    Lines lines = sdlfe::read_launcher_settings(assets.str(), write.str());
    Lines expected = {
        "settings: " + assets.str() + "/launcher-settings.json: 2 read",
        "settings: " + write.str() + "/launcher-settings.json: 1 read",
        "settings: window_width 800 (default 1280)",
        "settings: vsync 0 (default 1)",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(sdlfe::setting(ix::window_width), 800);

    // A second read starts again from the defaults.
    std::filesystem::remove(assets / "launcher-settings.json");
    // With the assets file removed, vsync goes back to 1: nothing from the earlier read carries
    // over, only what the remaining file sets.
    lines = sdlfe::read_launcher_settings(assets.str(), write.str());
    EXPECT_EQ(sdlfe::setting(ix::vsync), 1);
    EXPECT_EQ(lines.back(), "settings: window_width 800 (default 1280)");
}

// A folder without the file, or a folder that does not exist, produces no report lines at all.
TEST_F(Settings, files_that_are_missing_too_long_or_not_files)
{
    fl3test::TempDir dir;
    EXPECT_TRUE(sdlfe::read_launcher_settings(dir.str(), "").empty());
    EXPECT_TRUE(sdlfe::read_launcher_settings((dir / "no-folder").string(), "").empty());

    const std::string path = dir.str() + "/launcher-settings.json";
    // Exactly 1 MB is read; one byte more is refused and nothing in it is used.
    std::string text = "{\"vsync\": 0}";
    // Padding with spaces makes the text exactly 1048576 bytes, and trailing whitespace still
    // parses as JSON.
    text += std::string(1048576 - text.size(), ' ');
    fl3test::write_file(dir / "launcher-settings.json", text);
    Lines lines = sdlfe::read_launcher_settings(dir.str(), "");
    EXPECT_EQ(lines.front(), "settings: " + path + ": 1 read");
    EXPECT_EQ(sdlfe::setting(ix::vsync), 0);

    // 1048577 bytes is refused whole. Because each read starts from defaults, vsync shows 1 here,
    // not the 0 from the previous read.
    fl3test::write_file(dir / "launcher-settings.json", text + " ");
    lines = sdlfe::read_launcher_settings(dir.str(), "");
    EXPECT_EQ(lines, Lines{"settings: " + path + " is over 1 MB: not read"});
    EXPECT_EQ(sdlfe::setting(ix::vsync), 1);

    std::filesystem::remove(dir / "launcher-settings.json");
    // A folder with the file's name cannot be read as a file; the report carries the system's
    // error text in parentheses.
    std::filesystem::create_directory(dir / "launcher-settings.json");
    lines = sdlfe::read_launcher_settings(dir.str(), "");
    EXPECT_EQ(lines, Lines{"settings: " + path + " could not be read (Is a directory): not read"});
}
