#include <gtest/gtest.h>

#include <vector>

#include "common/closing.h"
#include "launcher/launcher.h"

namespace {

class Navigate : public testing::Test {
protected:
    void TearDown() override { sdlfe::set_closing(false); }

    // Items with the given enabled flags, nothing focused or hovered.
    static void give_items(sdlfe::Launcher& launcher, const std::vector<bool>& enabled)
    {
        launcher.items.clear();
        for (size_t i = 0; i < enabled.size(); ++i)
            launcher.add_item(static_cast<int>(100 + i), "row", "ITEM", "", enabled[i]);
        launcher.focus = -1;
        launcher.hover = -1;
    }
};

} // namespace

TEST_F(Navigate, moves_land_on_enabled_items_from_either_end)
{
    sdlfe::Launcher launcher(sdlfe::LauncherOptions{});
    struct Row {
        std::vector<bool> enabled;
        int start_focus;
        int start_hover;
        int step;
        int focus;
    };
    const std::vector<Row> rows = {
        {{false, true, true}, -1, -1, +1, 1}, // TAB from nothing: the first enabled item
        {{true, true, false}, -1, -1, -1, 1}, // UP from nothing: the last enabled item
        {{true, false, true}, 0, -1, +1, 2},  // a disabled item is passed over
        {{true, false, true}, 2, -1, +1, 0},  // and the end wraps round
        {{true, true, true}, -1, 1, +1, 2},   // the hovered item is where a move starts
        {{false, false}, -1, -1, +1, 1},      // nothing enabled: n moves end on a disabled item
    };
    for (const Row& row : rows) {
        give_items(launcher, row.enabled);
        launcher.focus = row.start_focus;
        launcher.hover = row.start_hover;
        launcher.navigate(row.step);
        EXPECT_EQ(launcher.focus, row.focus);
    }
    give_items(launcher, {});
    launcher.navigate(+1);
    EXPECT_EQ(launcher.focus, -1);
}

TEST_F(Navigate, a_press_of_a_disabled_or_missing_item_does_nothing)
{
    sdlfe::Launcher launcher(sdlfe::LauncherOptions{});
    give_items(launcher, {false});
    launcher.items[0].id = 3; // QUIT, were it pressed
    launcher.focus = 0;
    launcher.navigate(2);
    EXPECT_FALSE(launcher.quit);
    launcher.items[0].enabled = true;
    launcher.navigate(2);
    EXPECT_TRUE(launcher.quit);
}
