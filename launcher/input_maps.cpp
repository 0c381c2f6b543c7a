/*
 * Maps input to navigation without any state of its own: SDL keycodes and gamepad buttons become
 * NavStep values or line counts for scrolling a game page's notes, and a screen with its open
 * question chooses the picker purpose a dropped file gets. handle_event calls each of them for
 * every key, button or drop it passes on.
 */
#include "launcher/input.h"

#include "launcher/launcher.h"
#include "launcher/pickers.h"

namespace sdlfe {

int key_step(SDL_Keycode key)
{
    switch (key) {
    case SDLK_TAB: // shift does not reverse it
    case SDLK_RIGHT:
    case SDLK_DOWN:
        return nav_next;
    case SDLK_LEFT:
    case SDLK_UP:
        return nav_previous;
    case SDLK_RETURN:
    case SDLK_SPACE:
    case SDLK_KP_ENTER:
        return nav_press;
    case SDLK_ESCAPE:
        return nav_back;
    default:
        return nav_none;
    }
}

int gamepad_step(int button)
{
    if (button == SDL_GAMEPAD_BUTTON_DPAD_DOWN || button == SDL_GAMEPAD_BUTTON_DPAD_RIGHT)
        return nav_next;
    // The table is indexed by the button's value in SDL's order, as its comments name them, so
    // DPAD_RIGHT, next after DPAD_LEFT, falls past the end and needs the check above; negative
    // values and buttons past the end step nowhere.
    static constexpr int steps[] = {
        nav_press,    // SOUTH
        nav_back,     // EAST
        nav_none,     // WEST
        nav_none,     // NORTH
        nav_back,     // BACK
        nav_none,     // GUIDE
        nav_press,    // START
        nav_none,     // LEFT_STICK
        nav_none,     // RIGHT_STICK
        nav_none,     // LEFT_SHOULDER
        nav_none,     // RIGHT_SHOULDER
        nav_previous, // DPAD_UP
        nav_none,     // DPAD_DOWN, taken out above
        nav_previous, // DPAD_LEFT
    };
    if (button < 0 || button >= static_cast<int>(sizeof steps / sizeof steps[0]))
        return nav_none;
    return steps[button];
}

int key_scroll_lines(SDL_Keycode key)
{
    switch (key) {
    case SDLK_HOME:
        return -10000;
    case SDLK_PAGEUP:
        return -8;
    case SDLK_END:
        return 10000;
    case SDLK_PAGEDOWN:
        return 8;
    case SDLK_DOWN:
        return 1;
    case SDLK_UP:
        return -1;
    default:
        return 0; // DELETE, LEFT and RIGHT navigate instead
    }
}

int gamepad_scroll_lines(int button)
{
    if (button == SDL_GAMEPAD_BUTTON_DPAD_DOWN)
        return 1;
    if (button == SDL_GAMEPAD_BUTTON_DPAD_UP)
        return -1;
    return 0;
}

int drop_purpose(int screen, int confirm_kind, bool notes_disc, bool uninstall_open)
{
    switch (screen) {
    // Only screens asking for a copy, a disc or a link take a drop; the confirm screen does so
    // just for the found-copy and no-music questions.
    case screen_find:
    case screen_copies:
        return pick_copy;
    case screen_confirm:
        if (confirm_kind == confirm_found_copy)
            return pick_copy;
        if (confirm_kind == confirm_no_music)
            return pick_disc;
        return 0;
    case screen_notes:
        return notes_disc ? pick_disc : 0;
    case screen_game:
        return uninstall_open ? 0 : pick_link;
    default:
        return 0;
    }
}

} // namespace sdlfe
