/*
 * Tests how the launcher handles input events. The fixture builds a launcher with two items, where
 * pressing the second (QUIT) sets the quit flag. It feeds key, gamepad, quit and wheel events
 * through handle_event and checks focus, quit and press_on_nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/closing.h"
#include "launcher/launcher.h"

namespace {

class InputEvents : public testing::Test {
protected:
    // Resets the closing flag after each test so the next one starts clear.
    void TearDown() override { sdlfe::set_closing(false); }

    sdlfe::Launcher launcher{sdlfe::LauncherOptions{}};

    // Two items; the second one is QUIT, so a press of it shows as the quit flag.
    void give_items()
    {
        launcher.items.clear();
        launcher.add_item(200, "tabs", "SETTINGS", "", true);
        launcher.add_item(3, "row", "QUIT", "", true);
        // Starting with no focus and no hover lets each test see where the first move lands.
        launcher.focus = -1;
        launcher.hover = -1;
    }

    void key(SDL_Keycode code)
    {
        SDL_Event event{};
        event.type = SDL_EVENT_KEY_DOWN;
        event.key.key = code;
        launcher.handle_event(event);
    }

    void button(SDL_GamepadButton which)
    {
        SDL_Event event{};
        event.type = SDL_EVENT_GAMEPAD_BUTTON_DOWN;
        event.gbutton.button = static_cast<Uint8>(which);
        launcher.handle_event(event);
    }
};

} // namespace

TEST_F(InputEvents, a_gamepad_moves_the_focus_and_presses_the_focused_item)
{
    give_items();
    button(SDL_GAMEPAD_BUTTON_DPAD_DOWN);
    EXPECT_EQ(launcher.focus, 0);
    // DOWN from no focus lands on the first item, and RIGHT moves on to the second.
    button(SDL_GAMEPAD_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(launcher.focus, 1);
    button(SDL_GAMEPAD_BUTTON_NORTH);
    EXPECT_FALSE(launcher.quit);
    // NORTH does not press the focused item; SOUTH does, and pressing QUIT sets the quit flag.
    button(SDL_GAMEPAD_BUTTON_SOUTH);
    EXPECT_TRUE(launcher.quit);
}

TEST_F(InputEvents, keys_move_and_press_and_escape_on_the_main_screen_quits)
{
    give_items();
    key(SDLK_UP);
    EXPECT_EQ(launcher.focus, 1) << "UP from nothing: the last item";
    // TAB from the last item wraps round to the first.
    key(SDLK_TAB);
    EXPECT_EQ(launcher.focus, 0);
    // A key with no binding leaves the focus alone.
    key(SDLK_A);
    EXPECT_EQ(launcher.focus, 0);
    key(SDLK_ESCAPE);
    EXPECT_TRUE(launcher.quit);
}

TEST_F(InputEvents, on_the_work_screen_and_while_a_picker_is_open_keys_do_nothing)
{
    for (bool picker : {false, true}) {
        give_items();
        // The loop covers the work screen, and then the main screen with a picker open. In both,
        // navigation and press keys are ignored.
        launcher.screen = picker ? sdlfe::screen_main : sdlfe::screen_work;
        launcher.picker.wanted = picker;
        key(SDLK_TAB);
        key(SDLK_RETURN);
        EXPECT_EQ(launcher.focus, -1);
        EXPECT_FALSE(launcher.quit);
        // The quit request is taken all the same.
        SDL_Event quit{};
        quit.type = SDL_EVENT_QUIT;
        // A window quit event is honoured even when keys are ignored.
        launcher.handle_event(quit);
        EXPECT_TRUE(launcher.quit);
        // Clears the flag so the next pass of the loop starts afresh.
        launcher.quit = false;
    }
}

TEST_F(InputEvents, the_wheel_marks_a_gesture_as_pressing_nothing_only_on_the_main_screen)
{
    for (int screen : {sdlfe::screen_main, sdlfe::screen_data}) {
        launcher.screen = screen;
        launcher.press_on_nothing = true;
        SDL_Event wheel{};
        wheel.type = SDL_EVENT_MOUSE_WHEEL;
        wheel.wheel.y = -1;
        launcher.handle_event(wheel);
        // The wheel leaves press_on_nothing set only on the main screen; on the data screen it
        // clears it.
        EXPECT_EQ(launcher.press_on_nothing, screen == sdlfe::screen_main);
    }
}
