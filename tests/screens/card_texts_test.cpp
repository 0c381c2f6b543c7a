/*
 * Tests the text helpers behind a game's card: official_text weighs the data version and the
 * program stamp, versions_text and split_ready_text build and break up the ready line,
 * card_summary joins card lines, update_button picks the button's label, classes and state, and a
 * handful of word helpers format names and versions.
 */
#include "screens/card_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(CardTexts, official_text_by_data_version_and_program_stamp)
{
    const struct {
        const char* label;
        const char* data;
        const char* stamp;
        bool expansion;
        const char* text;
    } rows[] = {
        {"main, mixed files", "1.0 with 1.2 files", "v2.4.0", false, "official"},
        {"main, no data version", "", "v2.4.0", false, "official"},
        {"one dot", "1.0", "v2.4", false, "modified (program)"},
        {"three dots", "1.2", "v2.4.0.1", false, "modified (program)"},
        {"dots side by side", "1.0", "v2..4", false, "official"},
        {"leading dot", "1.0", "v.2.4", false, "modified (program)"},
        {"letters", "1.0", "v2.4.0b", false, "modified (program)"},
        {"both unknown", "unknown", "unknown", false, "modified (data, program)"},
        {"expansion 1.2 data", "1.2", "jf-v2.0.1", true, "modified (data)"},
        {"expansion official", "1.0", "jf-v2.0.1", true, "official"},
        {"expansion without its prefix", "1.0", "v2.0.1", true, "modified (program)"},
        {"main with the expansion's prefix", "1.0", "jf-v2.0.1", false, "modified (program)"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(sdlfe::official_text(row.data, row.stamp, row.expansion), row.text) << row.label;
}

TEST(CardTexts, ready_text_splits_into_its_lines)
{
    // Traced: the ready string is "Ready, modified (data, program): data unknown (a mod?), program
    // unknown". It splits at the colon after the verdict, and the folder becomes the last line.
    const std::string ready = "Ready, " + sdlfe::official_text("unknown", "unknown", false) + ": " +
                              sdlfe::versions_text("unknown", "unknown");
    EXPECT_EQ(sdlfe::split_ready_text(ready, "/games/fl3"),
              (std::vector<std::string>{"Ready, modified (data, program)", "data unknown (a mod?), program unknown",
                                        "/games/fl3"}));
    EXPECT_EQ(sdlfe::versions_text("", ""), "");
    EXPECT_EQ(sdlfe::versions_text("1.0", ""), "data 1.0, ");
    // With no versions text the trailing space is dropped but the colon stays, and no empty middle
    // line is added; a bare ", " gives an empty first line.
    EXPECT_EQ(sdlfe::split_ready_text("Ready, official: ", "F"), (std::vector<std::string>{"Ready, official:", "F"}));
    EXPECT_EQ(sdlfe::split_ready_text(", ", "F"), (std::vector<std::string>{"", "F"}));
}

TEST(CardTexts, card_summary_joins_lines_and_spares_a_colon)
{
    sdlfe::GameCard card;
    card.lines = {"Not found yet:", "PLAY finds your game", "Update 1.5.0 is ready"};
    // Traced: the first line already ends in a colon, so only a space follows it, while the second
    // line gets ": " before the third.
    EXPECT_EQ(sdlfe::card_summary(card), "Not found yet: PLAY finds your game: Update 1.5.0 is ready");
    card.lines = {};
    EXPECT_EQ(sdlfe::card_summary(card), "");
}

TEST(CardTexts, update_button_by_check_count_and_business)
{
    // Checking overrides the count and disables the button. A positive count switches to the
    // pulsing amber UPDATE ALL label. Busy only disables the button and keeps its label.
    const struct {
        bool checking;
        int count;
        bool busy;
        const char* label;
        const char* classes;
        bool enabled;
    } rows[] = {
        {true, 4, false, "CHECKING...", "flat updates", false},
        {false, 0, false, "CHECK FOR UPDATES", "flat updates", true},
        {false, -1, true, "CHECK FOR UPDATES", "flat updates", false},
        {false, 4, false, "UPDATE ALL (4)", "amber updates pulse", true},
        {false, 4, true, "UPDATE ALL (4)", "amber updates pulse", false},
    };
    for (const auto& row : rows) {
        const sdlfe::UpdateButton b = sdlfe::update_button(row.checking, row.count, row.busy);
        EXPECT_EQ(b.label, row.label);
        EXPECT_STREQ(b.classes, row.classes);
        EXPECT_EQ(b.enabled, row.enabled) << row.label;
    }
}

TEST(CardTexts, page_word_helpers)
{
    EXPECT_EQ(sdlfe::capitalized(sdlfe::version_words("v1.2.0") + "installed by the launcher"),
              "Version 1.2.0, installed by the launcher");
    EXPECT_EQ(sdlfe::capitalized(sdlfe::version_words("unknown") + "linked"), "Linked");
    EXPECT_EQ(sdlfe::capitalized(""), "");
    // Only ASCII letters are raised; the accented letter stays as it was.
    EXPECT_EQ(sdlfe::upper_copy("Jackal's Fen é"), "JACKAL'S FEN é");
    EXPECT_EQ(sdlfe::name_with_version("Ferrolance 3", "unknown"), "Ferrolance 3");
    EXPECT_EQ(sdlfe::name_with_version("Ferrolance 3", "1.2"), "Ferrolance 3 1.2");
    // The music flag and the named item's flag choose among both, one or none; when either is set,
    // the words follow the name after a separator.
    EXPECT_EQ(sdlfe::lacks_words("F 1.2", true, "movies", true), "F 1.2 \xC2\xB7 no music or movies");
    EXPECT_EQ(sdlfe::lacks_words("F", true, "movies", false), "F \xC2\xB7 no music");
    EXPECT_EQ(sdlfe::lacks_words("F", false, "movies", true), "F \xC2\xB7 no movies");
    EXPECT_EQ(sdlfe::lacks_words("F", false, "movies", false), "F");
}

} // namespace
