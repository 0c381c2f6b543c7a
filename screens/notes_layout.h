// The notes screen's layout: the font size and width at which the notes, with the status line
// below them, end above the screen's buttons; the checksum that remembers which once-notes were
// shown; and the lines that say which copy of a game is in use.
#pragma once

#include <string>
#include <vector>

#include "launcher/ui_text.h"

namespace sdlfe {

// Pixel values are in the design coordinates (854 x 480).
struct NotesLayout {
    int size = 14;     // font size of the notes lines
    int gap = 14;      // gap after each note
    int width = 470;   // width each note is wrapped to
    int status_y = 0;  // y of the status line, just below the last note
    int disc_y = -1;   // y of ADD FROM MY DISC: 318 when shown, else -1
    int ok_y = 384;    // y of OK
    bool fits = false; // the notes and the status line end above the buttons
};

// Lays the notes out in the title family: wider, then smaller, until they fit; the last try stays
// (fits false) when nothing does. `disc`: the screen shows ADD FROM MY DISC.
NotesLayout layout_notes(const Text& title, const std::vector<std::string>& notes, const std::string& status,
                         bool disc);

// The CRC-32 of each once-note followed by "\n", as eight lower-case hexadecimal digits.
std::string notes_checksum(const std::vector<std::string>& once_notes);

// The first occurrence of the music folder in the note cut in its middle to 440 px at 14 px in the
// title family; a note without it is returned unchanged.
std::string shorten_music_folder(const Text& title, const std::string& note, const std::string& music_folder);

// "Using Jackal's Fen at " + folder, then what the copy lacks (". No music.", ...).
std::string expansion_use_text(const std::string& folder, bool no_music, bool no_full_sounds);

// "Using Ferrolance 3 " + version + " at " + folder, then what the copy lacks (". No movies.", ...).
std::string main_game_use_text(const std::string& version, const std::string& folder, bool no_music, bool no_movies);

} // namespace sdlfe
