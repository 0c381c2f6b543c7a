// The layout of the notes screen in design pixels (854 x 480).
// Stand-in record until the screens land.
#pragma once

namespace sdlfe {

struct NotesLayout {
    int size = 14;    // font size of the notes lines
    int gap = 14;     // gap after each note
    int width = 470;  // width each note is wrapped to
    int status_y = 0; // y of the status line below the last note
    int disc_y = -1;  // y of ADD FROM MY DISC when it is shown, else -1
    int ok_y = 384;   // y of OK
    bool fits = true; // the notes and the status line end above the buttons
};

} // namespace sdlfe
