/*
 * Runs navigation words through the shared screens fixture and checks where the focus moves, what
 * a press does and which focus lines reach the log.
 */
#include <gtest/gtest.h>

#include "screens/screens_fixture.h"

namespace {

using fl3test::ScreensTest;

TEST_F(ScreensTest, navigation_words_move_press_and_log_the_focus)
{
    launcher.screen = sdlfe::screen_update;
    launcher.rebuild_items(); // UPDATE, BACK
    // The split gives four words: next, next, Next and a trailing empty word. The first next moves
    // from no focus to UPDATE and the second to BACK. Each later word still logs the focus, BACK,
    // though neither Next nor the empty word is a step.
    std::string log = output_of([&] { launcher.run_nav_words("next,next,Next,"); });
    EXPECT_EQ(log.substr(log.find("fl3: launcher: focus")),
              "fl3: launcher: focus UPDATE\nfl3: launcher: focus BACK\nfl3: launcher: focus BACK\n"
              "fl3: launcher: focus BACK\n");
    // BACK returns to the main screen.
    log = output_of([&] { launcher.run_nav_words("press"); });
    EXPECT_EQ(launcher.screen, sdlfe::screen_main);
    EXPECT_EQ(log.find("fl3: launcher: focus"), std::string::npos) << "a press logs no focus";
    // "press" with nothing focused or hovered presses nothing; "prev" from nothing goes to the last item.
    launcher.run_nav_words("press");
    EXPECT_EQ(launcher.screen, sdlfe::screen_main);
    EXPECT_FALSE(launcher.quit);
    // Nothing is focused after the press's rebuild, so prev lands on the last main item, QUIT.
    log = output_of([&] { launcher.run_nav_words("prev"); });
    EXPECT_NE(log.find("fl3: launcher: focus QUIT\n"), std::string::npos);
    // A null word list is accepted. back on the main screen then sets quit.
    launcher.run_nav_words(nullptr);
    launcher.run_nav_words("back");
    EXPECT_TRUE(launcher.quit);
}

} // namespace
