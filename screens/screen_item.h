// The screens of the launcher and the one record every screen's pressable items share: the
// screen builders fill the Launcher's list of them, the press dispatch acts on their ids, and the
// page model turns each into a button of the document.
#pragma once

#include <cstdint>
#include <string>

namespace sdlfe {

// The screen shown; its value names it in the page model and the logs (screen_name).
enum Screen : std::int32_t {
    screen_main = 0,
    screen_find = 1, // GAME FILES
    screen_confirm = 2,
    screen_work = 3,
    screen_notes = 4,
    screen_data = 5, // MY DATA FOLDER
    screen_update = 6,
    screen_copies = 7,
    screen_game = 8, // a game's page
};

// "main", "find", "confirm", "work", "notes", "data", "update", "copies" or "game"; "" otherwise.
const char* screen_name(int screen);

// One item of the current screen that can be pressed.
struct ScreenItem {
    int id = 0;        // the press id handed to the press dispatch
    std::string place; // the group of the page that holds the item's button
    std::string label;
    std::string sub;      // a second, smaller line under the label; empty: none
    bool enabled = false; // the item can be pressed, focused and highlighted
    int sub_keep = 0;
    const char* style = "plate";
    std::string alt_label; // the item's name in the logs when not empty
    std::string hint;      // shown in the status line while the item is highlighted
    std::string state;     // the state column of a tick button

    // The label the logs and automation name the item by.
    const std::string& shown_label() const { return alt_label.empty() ? label : alt_label; }
};

} // namespace sdlfe
