// Mapping input to the launcher's navigation: keys and gamepad buttons to navigation steps and
// to scrolling of a game page's notes, and where a dropped file goes on each screen.
#pragma once

#include <SDL3/SDL.h>

namespace sdlfe {

// Navigation steps: +1 next item, -1 previous item, 2 press, 3 back, 0 nothing.
enum NavStep : int { nav_none = 0, nav_next = 1, nav_previous = -1, nav_press = 2, nav_back = 3 };

int key_step(SDL_Keycode key);
int gamepad_step(int button);

// Lines a page key or button scrolls a game page's notes by; 0 when it does not scroll them.
int key_scroll_lines(SDL_Keycode key);
int gamepad_scroll_lines(int button);

// The picker purpose a file dropped on a screen is handed to, or 0 when the screen asks for
// nothing. notes_disc: the notes screen shows ADD FROM MY DISC; uninstall_open: a game page shows
// its uninstall question.
int drop_purpose(int screen, int confirm_kind, bool notes_disc, bool uninstall_open);

} // namespace sdlfe
