// The texts that game cards and page rows are made of: how official a copy is, its versions, the
// ready text split into lines, a card's summary for the log, the update row's button, and the
// small word helpers of the game page. Pure functions.
#pragma once

#include <string>
#include <vector>

#include "screens/game_card.h"

namespace sdlfe {

// Between the parts of one line: " · ".
inline constexpr const char* part_separator = " \xC2\xB7 ";

// "official", or "modified (" + the parts that are not ("data", "program") + ")".
std::string official_text(const std::string& data_version, const std::string& program_stamp, bool expansion);

// "data 1.0, program v2.4.0, ": each part present ends in ", "; empty when both are empty.
std::string versions_text(const std::string& data_version, const std::string& program_stamp);

// The ready text without its trailing commas and spaces, split at its first ": ", then the folder.
std::vector<std::string> split_ready_text(const std::string& text, const std::string& folder);

// The card's lines joined by ": " (a single space after a line that ends in ':').
std::string card_summary(const GameCard& card);

// The look of the main screen's update row button.
struct UpdateButton {
    std::string label;
    const char* classes = "flat updates";
    bool enabled = false;
};

UpdateButton update_button(bool checking, int count, bool busy);

// Every ASCII letter upper-cased, every other byte unchanged.
std::string upper_copy(const std::string& text);
// The first byte upper-cased when it is an ASCII letter.
std::string capitalized(const std::string& text);
// "Version 1.2.0, " for "v1.2.0"; empty for an empty version or "unknown".
std::string version_words(const std::string& version);
// name + " " + version; the name alone for an empty version or "unknown".
std::string name_with_version(const std::string& name, const std::string& version);
// name, then " · no music or " + word, " · no music" or " · no " + word by what is lacking.
std::string lacks_words(const std::string& name, bool no_music, const std::string& word, bool no_word);

} // namespace sdlfe
