/*
 * These tests pin two rules. One is how long a game's status answer may take: one limit applies at
 * once and one when a press asks later, and FL3_STATUS_SECONDS replaces both only when it reads as
 * a number of at least one. The other is which programs the launcher may run for a status.
 * DefaultSettings reloads the default settings around the limit test, so the 12 and 40 it applies
 * do not reach other tests. The program table covers stamped files, unstamped ones, linked
 * AppImages with and without a version, catalog games and a missing file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "operations/status_limits.h"
#include "support/fake_game.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

// Every test starts and ends with the default settings.
struct DefaultSettings {
    // Reading settings with empty arguments restores the defaults; it runs both on entry and on
    // exit.
    DefaultSettings() { (void)sdlfe::read_launcher_settings("", ""); }
    ~DefaultSettings() { (void)sdlfe::read_launcher_settings("", ""); }
};

} // namespace

TEST(StatusSeconds, the_variable_overrides_both_settings_only_when_it_is_at_least_one)
{
    DefaultSettings defaults;
    std::vector<std::string> lines;
    // The settings give 12 s for an ask at once and 40 s for a later one, so each row can tell the
    // settings apart from the variable.
    sdlfe::apply_settings_text("{\"game_status_seconds\": 12, \"game_status_press_seconds\": 40}", "test", lines);
    fl3test::ScopedEnv variable("FL3_STATUS_SECONDS", std::nullopt);
    struct Row {
        const char* label;
        std::optional<std::string> value;
        int at_once;
        int later;
    };
    // Leading digits are read and the rest is ignored ("7s" gives 7), and leading spaces are
    // skipped (" 9" gives 9). Zero, negative numbers, words and an empty value fall back to 12 and
    // 40.
    const Row rows[] = {
        {"unset", std::nullopt, 12, 40}, {"zero", "0", 12, 40},        {"negative", "-3", 12, 40},
        {"a word", "abc", 12, 40},       {"empty", "", 12, 40},        {"seven", "7", 7, 7},
        {"digits first", "7s", 7, 7},    {"spaces first", " 9", 9, 9},
    };
    for (const Row& row : rows) {
        variable.set(row.value);
        EXPECT_EQ(sdlfe::status_seconds(sdlfe::setting_index::game_status_seconds), row.at_once) << row.label;
        EXPECT_EQ(sdlfe::status_seconds(sdlfe::setting_index::game_status_press_seconds), row.later) << row.label;
    }
}

TEST(MayAskProgram, stamped_files_the_linked_appimage_and_every_catalog_game)
{
    fl3test::TempDir dir;
    fl3test::FakeGame stamped(dir / "a", "fl3.exe");
    fl3test::FakeGame plain(dir / "b", "fl3.exe");
    // stamp("") leaves the program without a version of ours, unlike the stamped copy.
    plain.stamp("");
    fl3test::FakeGame image(dir / "c", "Ferro3-x86_64.AppImage");
    image.stamp("");

    struct Row {
        const char* label;
        int game;
        std::string program;
        std::string linked_program;
        std::string linked_version;
        bool may;
    };
    // An unstamped program may be asked only for catalog game 3, or when it is the linked AppImage
    // with a version. The fl1 remake (game 2) is refused even when linked with a version.
    const Row rows[] = {
        {"stamped", 0, stamped.path(), "", "", true},
        {"no stamp", 1, plain.path(), "", "", false},
        {"no stamp, the fl1 remake", 2, plain.path(), plain.path(), "1.0", false},
        {"no stamp, a catalog game", 3, plain.path(), "", "", true},
        {"linked AppImage with a version", 0, image.path(), image.path(), "3.1.0", true},
        {"linked AppImage without a version", 0, image.path(), image.path(), "", false},
        {"an AppImage that is not the linked one", 0, image.path(), plain.path(), "3.1.0", false},
        {"missing file", 0, (dir / "none.exe").string(), "", "", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sdlfe::may_ask_program(row.game, row.program, row.linked_program, row.linked_version), row.may)
            << row.label;

    // The suffix is matched regardless of case, only at the end of the name; a name shorter than
    // the suffix is not an AppImage.
    EXPECT_TRUE(sdlfe::is_appimage("/x/Game.APPIMAGE"));
    EXPECT_FALSE(sdlfe::is_appimage("/x/Game.AppImage.zip"));
    EXPECT_FALSE(sdlfe::is_appimage("age"));
}
