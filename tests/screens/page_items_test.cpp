/*
 * Tests the rows and buttons on one game's page. PageTest opens the page of catalog game fl1r with
 * /games as the games folder. Each case sets the copy kind, links, offers or a held job, rebuilds
 * the items, then compares row texts and button labels, places and styles. row_texts flattens each
 * row to its title, first two lines and button place, joined by bars.
 */
#include <gtest/gtest.h>

#include "screens/screens_fixture.h"

namespace {

using fl3test::ScreensTest;
using V = std::vector<std::string>;

// Item ids add this index to a base, as in 110 + fl1r.
constexpr int fl1r = 3;

std::vector<std::string> row_texts(const sdlfe::Launcher& l)
{
    std::vector<std::string> out;
    // Expects every page row to carry at least two lines.
    for (const sdlfe::UiPanel& row : l.page_rows)
        out.push_back(row.title + "|" + row.lines[0].text + "|" + row.lines[1].text + "|" + row.buttons);
    return out;
}

class PageTest : public ScreensTest {
protected:
    // Every case starts on fl1r's page; no items exist until the case calls rebuild_items.
    void SetUp() override
    {
        launcher.screen = sdlfe::screen_game;
        launcher.page_game = fl1r;
        launcher.games_dir.folder = "/games";
    }
};

TEST_F(PageTest, copy_installed_by_the_launcher_and_a_linked_one)
{
    // With kind 2 the page shows one row at r0 with UNINSTALL placed on it, and SETTINGS is the
    // current tab.
    launcher.copies[fl1r].kind = 2;
    launcher.copies[fl1r].record.tag = "v1.2.0";
    launcher.rebuild_items();
    EXPECT_EQ(row_texts(launcher), (V{"INSTALLED GAME|Version 1.2.0, installed by the launcher|/games/fl1r|r0"}));
    EXPECT_EQ(names(), (V{"UNINSTALL", "LINK A COPY ALREADY INSTALLED", "INSTALL FROM A DOWNLOADED FILE", "BACK",
                          "SETTINGS", "WHAT'S NEW"}));
    EXPECT_EQ(launcher.items[0].place, "r0");
    EXPECT_STREQ(launcher.items[4].style, "flat tab current");
    EXPECT_STREQ(launcher.items[5].style, "flat tab");
    EXPECT_EQ(launcher.focus, -1);

    // A linked program adds a second row at r1. LINK A COPY ALREADY INSTALLED then gives way to
    // UNLINK and LINK ANOTHER COPY.
    launcher.copies[fl1r].linked_program = "/other/fl1r";
    launcher.copies[fl1r].linked_version = "1.1.0";
    launcher.rebuild_items();
    EXPECT_EQ(row_texts(launcher), (V{"INSTALLED GAME|Version 1.2.0, installed by the launcher|/games/fl1r|r0",
                                      "OTHER COPY|Version 1.1.0, linked, not in use|/other/fl1r|r1"}));
    EXPECT_EQ(names(), (V{"UNINSTALL", "UNLINK", "LINK ANOTHER COPY", "INSTALL FROM A DOWNLOADED FILE", "BACK",
                          "SETTINGS", "WHAT'S NEW"}));
    EXPECT_EQ(launcher.items[1].place, "r1");
}

TEST_F(PageTest, linked_copy_and_the_package_copy)
{
    // With kind 3 and a program inside an .app bundle, the row shows the bundle folder rather than
    // the executable.
    launcher.copies[fl1r].kind = 3;
    launcher.copies[fl1r].linked_program = "/Applications/Ferro1.app/Contents/MacOS/Ferro1";
    launcher.rebuild_items();
    EXPECT_EQ(row_texts(launcher), (V{"INSTALLED GAME|Linked|/Applications/Ferro1.app|r0"}));
    EXPECT_EQ(names()[0], "UNLINK"); // no UNINSTALL LINKED: its removal plan keeps it

    launcher.copies[fl1r] = {};
    // Kind 1 comes with the launcher package: a GAME FILES row comes first, the version shown is
    // 2.4.1, and only BACK and the two tabs remain.
    launcher.copies[fl1r].kind = 1;
    launcher.options.fl1r_program = "/opt/launcher/Ferro1.exe";
    launcher.rebuild_items();
    EXPECT_EQ(row_texts(launcher),
              (V{"GAME FILES|Not found yet|PLAY finds them|r0",
                 "INSTALLED GAME|Version 2.4.1, part of this package|/opt/launcher/Ferro1.exe|r1"}));
    EXPECT_EQ(names(), (V{"BACK", "SETTINGS", "WHAT'S NEW"}));
}

TEST_F(PageTest, not_installed_game_offers_its_download_while_no_job_runs)
{
    launcher.rebuild_items();
    EXPECT_EQ(row_texts(launcher), (V{"INSTALLED GAME|Not installed||r0"}));
    // Without an offer there is no download button; an offered release fills the row's second line
    // and adds the button in amber.
    EXPECT_EQ(item(110 + fl1r), nullptr);
    offer(fl1r, "v1.5.0");
    launcher.rebuild_items();
    EXPECT_EQ(row_texts(launcher), (V{"INSTALLED GAME|Not installed|Version 1.5.0 is available|r0"}));
    ASSERT_NE(item(110 + fl1r), nullptr);
    EXPECT_STREQ(item(110 + fl1r)->style, "amber");
    EXPECT_TRUE(item(110 + fl1r)->enabled);

    // Any held Work disables the download button and ids 180 and 130, while 12, 200 and 201 stay
    // enabled.
    launcher.work = std::make_unique<sdlfe::Work>();
    launcher.rebuild_items();
    for (const int id : {110 + fl1r, 180, 130})
        EXPECT_FALSE(item(id)->enabled) << id;
    for (const int id : {12, 200, 201})
        EXPECT_TRUE(item(id)->enabled) << id;
}

TEST_F(PageTest, whats_new_tab_and_the_uninstall_question)
{
    launcher.copies[fl1r].kind = 2;
    // The WHAT'S NEW tab drops every row and leaves BACK and the two tabs.
    launcher.page_tab = true;
    launcher.rebuild_items();
    EXPECT_EQ(names(), (V{"BACK", "SETTINGS", "WHAT'S NEW"}));
    EXPECT_TRUE(launcher.page_rows.empty());
    EXPECT_STREQ(launcher.items[2].style, "flat tab current");

    // The uninstall question replaces every item with its two answers.
    launcher.uninstall_confirm = true;
    launcher.rebuild_items();
    EXPECT_EQ(names(), (V{"UNINSTALL", "KEEP IT"}));
    EXPECT_EQ(launcher.items[0].sub, "Your game files stay");
    launcher.page_game = 0; // the main game without a game-files folder of the launcher's own
    launcher.rebuild_items();
    EXPECT_EQ(launcher.items[0].sub, "");
}

TEST_F(PageTest, game_files_row_of_the_main_game)
{
    launcher.page_game = 0;
    launcher.options.fl3_program = "/g/fl3/Ferro3.exe";
    launcher.main_install = {true, "/g/fl3", "1.2", "", false};
    // The last two flags give "no music or movies" on the first line of the game-files row.
    launcher.main_lacks = {false, false, 0, true, true};
    launcher.rebuild_items();
    ASSERT_FALSE(launcher.page_rows.empty());
    EXPECT_EQ(launcher.page_rows[0].lines[0].text, "Ferrolance 3 1.2 \xC2\xB7 no music or movies");
    EXPECT_EQ(launcher.page_rows[0].lines[1].keep, 3);
    EXPECT_EQ(names()[0], "GAME FILES"); // CHANGE, named by its row
    // With music cleared only "no movies" is left, and the unknown version drops out of the line.
    launcher.main_lacks.music = false;
    launcher.main_install.version = "unknown";
    launcher.rebuild_items();
    EXPECT_EQ(launcher.page_rows[0].lines[0].text, "Ferrolance 3 \xC2\xB7 no movies");
}

} // namespace
