/*
 * Tests UiModel's starting notes numbers, that its equality operator notices a change in each
 * member tried, and status_kind's mapping from a state number to a kind name.
 */
#include <gtest/gtest.h>

#include "launcher/ui_model.h"

namespace {

TEST(UiModel, starts_with_the_notes_numbers)
{
    const sdlfe::UiModel a;
    EXPECT_EQ(a.notes_size, 14);
    EXPECT_EQ(a.notes_width, 470);
    EXPECT_EQ(a.notes_gap, 14);
    EXPECT_EQ(a.notes_line, 20);
    EXPECT_EQ(a.fraction, 0.0f);
}

TEST(UiModel, differs_in_any_member)
{
    sdlfe::UiModel base;
    base.screen = "main";
    sdlfe::UiButton button;
    button.index = 3;
    button.label = "PLAY";
    // base has one button and one panel line, so the changes below have nested members to alter.
    base.place_buttons["panel0"].push_back(button);
    sdlfe::UiPanel panel;
    panel.lines.push_back({"Ready", "amber", 0});
    base.panels.push_back(panel);

    struct Row {
        const char* label;
        void (*change)(sdlfe::UiModel&);
    };
    // Each row changes one thing. another place only creates an empty row list through operator[],
    // so a new empty entry must still make the models differ.
    const Row rows[] = {
        {"empty", [](sdlfe::UiModel& m) { m.empty = "offline"; }},
        {"a button's sub_keep", [](sdlfe::UiModel& m) { m.place_buttons["panel0"][0].sub_keep = 3; }},
        {"a button's state", [](sdlfe::UiModel& m) { m.place_buttons["panel0"][0].state = "waiting"; }},
        {"another place", [](sdlfe::UiModel& m) { m.place_buttons["row"]; }},
        {"a panel line's keep", [](sdlfe::UiModel& m) { m.panels[0].lines[0].keep = 3; }},
        {"a panel's on", [](sdlfe::UiModel& m) { m.panels[0].on = true; }},
        {"the fraction", [](sdlfe::UiModel& m) { m.fraction = 0.5f; }},
        {"notes_line", [](sdlfe::UiModel& m) { m.notes_line = 21; }},
        {"a page note",
         [](sdlfe::UiModel& m) {
             m.page_notes.push_back({"VERSION 1.0", "version", 0});
         }},
        {"an item's kind",
         [](sdlfe::UiModel& m) {
             m.items.push_back({"a", "b", "c", "good"});
         }},
        {"the variant", [](sdlfe::UiModel& m) { m.variant = "updates"; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        sdlfe::UiModel changed = base;
        row.change(changed);
        // Each change must make the copy compare unequal to base.
        EXPECT_FALSE(changed == base);
    }
}

TEST(UiModel, status_kinds_by_state)
{
    // States 1, 2, 3 and 5 have their own kinds, while 0, 4, 6 and the out-of-range 42 all give
    // gray.
    const std::pair<int, const char*> rows[] = {{0, "gray"}, {1, "dim"}, {2, "going"}, {3, "good"},
                                                {4, "gray"}, {5, "bad"}, {6, "gray"},  {42, "gray"}};
    for (const auto& [state, kind] : rows)
        EXPECT_STREQ(sdlfe::status_kind(state), kind) << state;
}

} // namespace
