/*
 * Tests how the launcher gathers notes for the main game and the expansion through the shared
 * fixture, whose operation_fake and answers decide what each queried operation reports.
 * collect_main_game_notes orders the notes and records the lacks. remember_notes_shown writes a
 * checksum of the once-notes to the config folder. expansion_notes decides from setup_driven
 * whether the expansion's notes and missing parts hold it back.
 */
#include <gtest/gtest.h>

#include "common/config.h"
#include "screens/screens_fixture.h"

namespace {

using fl3test::ScreensTest;
using V = std::vector<std::string>;

TEST_F(ScreensTest, main_game_notes_list_the_ordinary_ones_first)
{
    launcher.main_install = {true, "/g/fl3", "1.2", "", false};
    launcher.status[0].notes = {"N1", "N2", "N3", "N4"};
    launcher.status[0].notes_once = 2;
    launcher.status[0].lacks = {"music", "Movies"};
    // Only the setup_driven operation answers true, so this copy counts as driven.
    launcher.operation_fake = [&](const char* operation, int) { return std::string(operation) == "setup_driven"; };
    const std::string log = output_of([&] { launcher.collect_main_game_notes(); });
    // With notes_once at 2, the first two notes are once-notes: they move behind the ordinary ones
    // and are also kept in once_notes.
    EXPECT_EQ(launcher.notes_lines, (V{"N3", "N4", "N1", "N2"}));
    EXPECT_EQ(launcher.once_notes, (V{"N1", "N2"}));
    EXPECT_TRUE(launcher.main_lacks.music);
    EXPECT_FALSE(launcher.main_lacks.movies); // the word is compared exactly
    EXPECT_NE(log.find("fl3: launcher: games: fl3: lacks music, Movies\n"), std::string::npos);
    EXPECT_NE(log.find("fl3: launcher: note: N3\n"), std::string::npos);

    // A program that does not drive this copy's setup gives no notes.
    launcher.operation_fake = [](const char*, int) { return false; };
    launcher.collect_main_game_notes();
    EXPECT_TRUE(launcher.notes_lines.empty());
    EXPECT_TRUE(launcher.once_notes.empty());
}

TEST_F(ScreensTest, once_notes_are_remembered_once_per_change)
{
    // With no once-notes, nothing is written and the key reads empty.
    launcher.remember_notes_shown();
    EXPECT_EQ(sdlfe::read_config_key(dir.str(), "fl3_notes"), "");
    launcher.once_notes = {"abc"};
    launcher.remember_notes_shown();
    EXPECT_EQ(sdlfe::read_config_key(dir.str(), "fl3_notes"), "959c7752");
    // The key is changed directly, so the next call shows whether the launcher writes again.
    ASSERT_TRUE(sdlfe::set_config_value(dir.str(), "fl3_notes", "changed"));
    launcher.remember_notes_shown(); // the same once-notes a second time write nothing
    EXPECT_EQ(sdlfe::read_config_key(dir.str(), "fl3_notes"), "changed");
}

TEST_F(ScreensTest, expansion_notes_and_whether_it_can_start)
{
    launcher.expansion_install.folder = "/g/jf";
    launcher.status[1].notes = {"Its music goes into a folder."};
    launcher.status[1].missing = {"the full-quality sounds"};
    std::vector<std::string> lines = {"old"};
    sdlfe::own::Result result;
    launcher.expansion_notes(lines, &result); // not driven: the folder in use is enough
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, "Found Ferrolance 3: Jackal's Fen at /g/jf.");
    EXPECT_EQ(result.where, "/g/jf");
    EXPECT_TRUE(lines.empty());

    // Once setup is driven, the first missing part fails the result and becomes its message, and
    // the notes reach lines.
    answers["setup_driven"] = true;
    launcher.expansion_notes(lines, &result);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "the full-quality sounds");
    EXPECT_EQ(lines, (V{"Its music goes into a folder."}));
    // lines is refilled on each call, not appended to, and a null result pointer is accepted.
    launcher.status[1].files_state = sdlfe::games::files_ready;
    launcher.expansion_notes(lines, nullptr);
    EXPECT_EQ(lines.size(), 1u);

    std::string use;
    // The first flag is music, so {true, false} adds only "No music.".
    launcher.expansion_lacks = {true, false};
    launcher.expansion_use_line(use);
    EXPECT_EQ(use, "Using Jackal's Fen at /g/jf. No music.");
}

} // namespace
