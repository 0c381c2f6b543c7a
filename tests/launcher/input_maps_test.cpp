/*
 * Checks the launcher's pure input and environment mappings against tables of expected results:
 * keys and gamepad buttons to navigation steps and scroll line counts, the screen state to the
 * purpose of a dropped file, whole-item lookups in a comma list, and the FL3_VULKAN_CHECK variable
 * to a problem code and its message. Each table row is streamed into the failure message, so a
 * failing row names its own input. In the Vulkan test each row's ScopedEnv lives only for one loop
 * pass, and the last one clears the variable before the messages are checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/input.h"
#include "launcher/launcher.h"
#include "launcher/list_has.h"
#include "launcher/pickers.h"
#include "launcher/vulkan_check.h"
#include "support/scoped_env.h"

TEST(InputMaps, keys_and_gamepad_buttons_give_the_navigation_steps)
{
    // Tab, Right and Down give 1, Left and Up -1, Return, Space and keypad Enter 2, and Escape 3;
    // A and Home are rows for keys that must give 0.
    struct Key {
        SDL_Keycode key;
        int step;
    };
    for (const Key& row : std::vector<Key>{{SDLK_TAB, 1},
                                           {SDLK_RIGHT, 1},
                                           {SDLK_DOWN, 1},
                                           {SDLK_LEFT, -1},
                                           {SDLK_UP, -1},
                                           {SDLK_RETURN, 2},
                                           {SDLK_SPACE, 2},
                                           {SDLK_KP_ENTER, 2},
                                           {SDLK_ESCAPE, 3},
                                           {SDLK_A, 0},
                                           {SDLK_HOME, 0}})
        EXPECT_EQ(sdlfe::key_step(row.key), row.step) << row.key;
    struct Button {
        int button;
        int step;
    };
    // South and Start share 2 with the Enter keys, East and Back share 3 with Escape, and the
    // d-pad mirrors the arrow keys. The last row, -1, is no button at all and must still give 0.
    for (const Button& row : std::vector<Button>{{SDL_GAMEPAD_BUTTON_SOUTH, 2},
                                                 {SDL_GAMEPAD_BUTTON_EAST, 3},
                                                 {SDL_GAMEPAD_BUTTON_WEST, 0},
                                                 {SDL_GAMEPAD_BUTTON_NORTH, 0},
                                                 {SDL_GAMEPAD_BUTTON_BACK, 3},
                                                 {SDL_GAMEPAD_BUTTON_GUIDE, 0},
                                                 {SDL_GAMEPAD_BUTTON_START, 2},
                                                 {SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, 0},
                                                 {SDL_GAMEPAD_BUTTON_DPAD_UP, -1},
                                                 {SDL_GAMEPAD_BUTTON_DPAD_DOWN, 1},
                                                 {SDL_GAMEPAD_BUTTON_DPAD_LEFT, -1},
                                                 {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, 1},
                                                 {SDL_GAMEPAD_BUTTON_MISC1, 0},
                                                 {-1, 0}})
        EXPECT_EQ(sdlfe::gamepad_step(row.button), row.step) << row.button;
}

TEST(InputMaps, page_keys_scroll_the_notes_and_left_right_and_delete_do_not)
{
    struct Row {
        SDL_Keycode key;
        int lines;
    };
    // Home and End give ±10000, far beyond a page of 8 lines, so a scroll by them ends at the top
    // or bottom of the notes. The notes test in launcher_ui_test shows scroll_notes clamping such
    // a count.
    for (const Row& row : std::vector<Row>{{SDLK_HOME, -10000},
                                           {SDLK_PAGEUP, -8},
                                           {SDLK_END, 10000},
                                           {SDLK_PAGEDOWN, 8},
                                           {SDLK_DOWN, 1},
                                           {SDLK_UP, -1},
                                           {SDLK_LEFT, 0},
                                           {SDLK_RIGHT, 0},
                                           {SDLK_DELETE, 0}})
        EXPECT_EQ(sdlfe::key_scroll_lines(row.key), row.lines) << row.key;
    // Only the vertical d-pad scrolls: DPAD_LEFT gives 0, like the Left key in the table above.
    EXPECT_EQ(sdlfe::gamepad_scroll_lines(SDL_GAMEPAD_BUTTON_DPAD_DOWN), 1);
    EXPECT_EQ(sdlfe::gamepad_scroll_lines(SDL_GAMEPAD_BUTTON_DPAD_LEFT), 0);
}

TEST(InputMaps, a_dropped_file_goes_where_the_screen_asks_for_one)
{
    struct Row {
        int screen;
        int confirm;
        bool disc;
        bool uninstall;
        int purpose;
    };
    // The confirm value matters only on screen_confirm rows and is 0 elsewhere. On the notes
    // screen only the disc flag brings pick_disc, and on the game screen the uninstall flag turns
    // pick_link into 0. The main and work screens take no dropped file whatever the flags.
    const std::vector<Row> rows = {
        {sdlfe::screen_find, 0, false, false, sdlfe::pick_copy},
        {sdlfe::screen_copies, 0, false, false, sdlfe::pick_copy},
        {sdlfe::screen_confirm, sdlfe::confirm_found_copy, false, false, sdlfe::pick_copy},
        {sdlfe::screen_confirm, sdlfe::confirm_no_music, false, false, sdlfe::pick_disc},
        {sdlfe::screen_confirm, sdlfe::confirm_move_data, false, false, 0},
        {sdlfe::screen_notes, 0, true, false, sdlfe::pick_disc},
        {sdlfe::screen_notes, 0, false, false, 0},
        {sdlfe::screen_game, 0, false, false, sdlfe::pick_link},
        {sdlfe::screen_game, 0, false, true, 0},
        {sdlfe::screen_main, 0, false, false, 0},
        {sdlfe::screen_work, 0, false, false, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sdlfe::drop_purpose(row.screen, row.confirm, row.disc, row.uninstall), row.purpose)
            << "screen " << row.screen << " confirm " << row.confirm;
}

TEST(InputMaps, a_list_holds_a_word_only_whole)
{
    EXPECT_TRUE(sdlfe::list_has("checks,running", "running"));
    EXPECT_TRUE(sdlfe::list_has("checks", "checks"));
    // "checks" here is only a prefix of the item "checksum", so it must not match. The empty list
    // and the null list hold no item at all.
    EXPECT_FALSE(sdlfe::list_has("checksum,run", "checks"));
    EXPECT_FALSE(sdlfe::list_has("", "checks"));
    EXPECT_FALSE(sdlfe::list_has(nullptr, "checks"));
}

TEST(VulkanCheck, only_the_exact_words_give_a_problem_and_each_code_its_text)
{
    struct Row {
        const char* value;
        int code;
    };
    // Only the lowercase exact words give a code: "NOLOADER" differs only in case and still gives
    // 0, like an empty or unknown value.
    for (const Row& row : std::vector<Row>{{"noloader", 1}, {"nodriver", 2}, {"NOLOADER", 0}, {"", 0}, {"other", 0}}) {
        fl3test::ScopedEnv check("FL3_VULKAN_CHECK", std::string(row.value));
        EXPECT_EQ(sdlfe::vulkan_check(), row.code) << row.value;
    }
    fl3test::ScopedEnv unset("FL3_VULKAN_CHECK", std::nullopt);
    EXPECT_EQ(sdlfe::vulkan_check(), 0);
    EXPECT_EQ(sdlfe::vulkan_message(0), "");
    const std::string loader = sdlfe::vulkan_message(1);
    // An rfind starting at 0 that returns 0 means the loader message begins with exactly this
    // text, up to and including its newline.
    EXPECT_EQ(loader.rfind("Ferrolance 3 needs Vulkan graphics, and this computer has no Vulkan library (libvulkan). "
                           "Install your system's 64-bit Vulkan packages (not the lib32 ones), then start again:\n",
                           0),
              0u);
    EXPECT_NE(loader.find("\n(NVIDIA's own driver brings its Vulkan with it.)"), std::string::npos);
    // Code 3 is asked for directly here and must carry the no-driver wording.
    EXPECT_NE(sdlfe::vulkan_message(3).find("no Vulkan driver for its graphics card."), std::string::npos);
}
