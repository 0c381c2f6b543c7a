// The page model: one plain record holding everything the current screen shows. The screens build
// a fresh one every frame; the UI bridge compares it with the last one it showed and only a model
// that differs changes the document.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sdlfe {

// One line of text with its style class and the characters a cut keeps at its start.
struct UiLine {
    std::string text;
    std::string kind;
    int32_t keep = 0;

    bool operator==(const UiLine&) const = default;
};

// One row of the UPDATE ALL list; kind is one of the status kinds (status_kind below).
struct UiItem {
    std::string name;
    std::string version;
    std::string state;
    std::string kind;

    bool operator==(const UiItem&) const = default;
};

// A game card of the main screen or a row of a game page. buttons names the place whose buttons
// the bridge puts into the panel's element; the markup itself is made from place_buttons.
struct UiPanel {
    std::string badge;
    std::string title;
    std::string buttons;
    std::string section;
    bool on = false;
    std::vector<UiLine> lines;

    bool operator==(const UiPanel&) const = default;
};

// One button of a place, made from one screen item; index is the item's position in the screen's
// item list, so a click on the button maps back to the item.
struct UiButton {
    int32_t index = 0;
    std::string label;
    std::string sub;
    std::string style;
    bool enabled = false;
    int32_t sub_keep = 0;
    std::string state;

    bool operator==(const UiButton&) const = default;
};

struct UiModel {
    std::string screen;
    std::string head;
    std::string heading;
    std::string heading_kind;
    std::string game;
    std::string badge;
    std::string title;
    std::string words;
    std::string text;
    std::string path;
    std::string status;
    std::string status_kind;
    std::string package;
    std::string stage;
    std::string message;
    std::string percent;
    std::string picker;
    std::string variant;
    float fraction = 0;
    int32_t notes_size = 14;
    int32_t notes_width = 470;
    int32_t notes_gap = 14;
    int32_t notes_line = 20;
    std::vector<UiLine> lines;
    std::vector<UiItem> items;
    std::vector<std::string> notes;
    std::vector<UiPanel> panels;
    std::string empty;
    std::vector<UiPanel> rows;
    std::vector<UiLine> page_notes;
    std::map<std::string, std::vector<UiButton>> place_buttons;

    // Every member in declaration order, so a member added later is compared too and a change to it
    // redraws; the screen name comes first and is the quick way out. fraction compares exactly.
    bool operator==(const UiModel&) const = default;
};

// The status kind of an UPDATE ALL entry's state number: 1 "dim", 2 "going", 3 "good", 4 "gray",
// 5 "bad", anything else "gray".
const char* status_kind(int state);

} // namespace sdlfe
