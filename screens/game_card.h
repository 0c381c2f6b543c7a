// A game's card on the main screen before it becomes a panel: its lines, its main button and the
// game whose update it may offer. Made afresh at every rebuild of the main screen.
#pragma once

#include <string>
#include <vector>

namespace sdlfe {

struct GameCard {
    std::vector<std::string> lines;
    std::vector<int> keeps; // per line, the characters a middle cut keeps at its start
    int button_id = 0;
    std::string label = "PLAY";
    std::string name; // the catalog game's button text
    bool enabled = true;
    bool dim = false; // a game that cannot be had yet: shown off, no gear
    int game = -1;    // the run game whose update segment the card may carry
    std::string hint;

    // Makes keeps exactly as long as lines (new entries 0).
    void fit_keeps() { keeps.resize(lines.size(), 0); }
};

// The first thing a game needs before it can be played: the press that meets it (210 + n to get
// game n, 220 + n to set it up, 230 + i to get game i's own original files; 0 nothing), the
// button's label and a "Missing: " line naming everything the game lacks.
struct GameFilesNeed {
    int id = 0;
    std::string label;
    std::string text;
};

} // namespace sdlfe
