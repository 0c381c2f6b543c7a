#include <gtest/gtest.h>

#include "screens/screens_fixture.h"

namespace {

using fl3test::ScreensTest;
using sdlfe::Launcher;
using V = std::vector<std::string>;

constexpr int fl1r = 3; // the first catalog game, carded by installed_card or download_card
constexpr int ewkrm = 5;

TEST_F(ScreensTest, main_cards_follow_the_catalog_and_what_the_run_knows)
{
    std::string log = output_of([&] { launcher.rebuild_items(); });
    EXPECT_EQ(names(), (V{"FERROLANCE 3", "JACKAL'S FEN", "FERROLANCE 1", "FERROLANCE 1 ORIGINAL", "KINDLING ORIGINAL",
                          "HARROWING ORIGINAL", "CHECK FOR UPDATES", "QUIT"}));
    // Consecutive cards of one section show and log its title once.
    EXPECT_NE(log.find("fl3: launcher: section BUILT ON FERROLANCE 3\nfl3: launcher: card FERROLANCE 3"),
              std::string::npos);
    EXPECT_EQ(log.find("section BUILT ON FERROLANCE 3", log.find("section BUILT ON FERROLANCE 3") + 1),
              std::string::npos);
    EXPECT_EQ(launcher.panels[1].section, "");
    EXPECT_EQ(launcher.panels[3].section, "CLASSIC IRONMARK");
    EXPECT_EQ(launcher.panels[0].badge, "badge_fl3.png?76");
    EXPECT_NE(log.find("fl3: launcher: footer Ironmark launcher 2.4.1\n"), std::string::npos);
    EXPECT_EQ(launcher.focus, -1);

    // A coming-soon game held back until its release gets a card once a release is offered...
    offer(ewkrm, "v0.9.0");
    launcher.rebuild_items();
    EXPECT_EQ(names()[5], "KINDLING REMAKE");
    // ...and none while its card is dim (no release for this computer).
    launcher.game_checks[ewkrm].verdict = upgrades::update::GameCheck::no_release;
    launcher.rebuild_items();
    EXPECT_EQ(names()[5], "HARROWING ORIGINAL");

    // Offline, only games whose program is known keep their cards.
    launcher.update_all.offline = true;
    launcher.options.ewk_program = "/games/ewk/Kindling.exe";
    launcher.rebuild_items();
    EXPECT_EQ(names(), (V{"KINDLING ORIGINAL", "KINDLING ORIGINAL SETTINGS", "CHECK FOR UPDATES", "QUIT"}));
    EXPECT_EQ(launcher.panels[0].section, "CLASSIC IRONMARK");
}

// The first line joins the card's first two lines when that stays narrower than 393 px; the
// description follows only when the panel still has room for all of it.
TEST_F(ScreensTest, card_panel_joins_its_first_lines_when_they_fit)
{
    const upgrades::update::CatalogGame& entry = upgrades::update::catalog_game(upgrades::update::as_game(fl1r));
    const std::string dot = " \xC2\xB7 ";
    for (const int width : {392, 393}) {
        sdlfe::GameCard card;
        card.lines = {"Ready", std::string(static_cast<size_t>(width) - 5 - dot.size(), 'w')};
        card.fit_keeps();
        const sdlfe::UiPanel panel = launcher.card_panel(entry, card, 0);
        ASSERT_FALSE(panel.lines.empty());
        if (width == 392) {
            EXPECT_EQ(panel.lines[0].text, card.lines[0] + dot + card.lines[1]);
            EXPECT_EQ(panel.lines[0].kind, "amber");
            EXPECT_EQ(panel.lines.size(),
                      1 + sdlfe::wrap_to_width(launcher.body_text, entry.description, 12, 392).size());
        } else {
            EXPECT_EQ(panel.lines[0].text, "Ready");
            EXPECT_EQ(panel.lines[1].kind, "dim");
        }
    }
    sdlfe::GameCard three;
    three.lines = {std::string(300, 'a'), std::string(300, 'b'), "c"};
    three.dim = true;
    const sdlfe::UiPanel panel = launcher.card_panel(entry, three, 2);
    EXPECT_EQ(panel.lines.size(), 3u); // no room for the description
    EXPECT_EQ(panel.lines[0].kind, "soft");
    EXPECT_FALSE(panel.on);
    EXPECT_EQ(panel.buttons, "panel2");
}

TEST_F(ScreensTest, running_game_and_offered_update_on_a_card)
{
    launcher.options.fl1r_program = "/games/fl1r/Ferro1.exe";
    offer(fl1r, "v1.5.0");
    SDL_Process* const fake_process = reinterpret_cast<SDL_Process*>(1);
    launcher.running[fl1r].process = fake_process;
    std::string log = output_of([&] { launcher.rebuild_items(); });
    launcher.running[fl1r].process = nullptr;
    const sdlfe::ScreenItem* button = item(150 + fl1r);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->label, "RUNNING");
    EXPECT_FALSE(button->enabled);
    EXPECT_STREQ(button->style, "amber split");
    const sdlfe::ScreenItem* segment = item(120 + fl1r);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->label, "UPDATE TO 1.5.0");
    EXPECT_TRUE(segment->enabled);
    EXPECT_EQ(segment->alt_label, "FERROLANCE 1 ORIGINAL UPDATE");
    EXPECT_NE(log.find("fl3: launcher: card FERROLANCE 1 ORIGINAL: RUNNING\n"), std::string::npos);

    // The segment waits while an update waits for the game to close; a fixed program offers none.
    launcher.deferred_update[fl1r] = true;
    launcher.rebuild_items();
    EXPECT_FALSE(item(120 + fl1r)->enabled);
    EXPECT_TRUE(item(150 + fl1r)->enabled);
    launcher.program_known[fl1r] = true;
    launcher.rebuild_items();
    EXPECT_EQ(item(120 + fl1r), nullptr);
    EXPECT_STREQ(item(150 + fl1r)->style, "amber");
    // The card's log line is written only when its text changes.
    EXPECT_EQ(output_of([&] { launcher.rebuild_items(); }).find("card FERROLANCE 1 ORIGINAL"), std::string::npos);
}

TEST_F(ScreensTest, game_files_job_started_from_a_card_shows_cancel_in_its_place)
{
    launcher.options.fl1r_program = "/games/fl1r/Ferro1.exe";
    offer(fl1r, "v1.5.0");
    launcher.files_on_card = true;
    launcher.original_game = fl1r;
    launcher.work = std::make_unique<sdlfe::Work>();
    launcher.work->kind = sdlfe::job_original_files;
    launcher.rebuild_items();
    EXPECT_EQ(names(), (V{"FERROLANCE 3", "JACKAL'S FEN", "FERROLANCE 1", "FERROLANCE 1 ORIGINAL CANCEL",
                          "FERROLANCE 1 ORIGINAL SETTINGS", "KINDLING ORIGINAL", "HARROWING ORIGINAL",
                          "CHECK FOR UPDATES", "QUIT"}));
    EXPECT_EQ(launcher.job_card, 3);
    EXPECT_EQ(launcher.panels[3].lines[0].text, "Getting its game files...");
    EXPECT_EQ(item(31)->label, "CANCEL");
    EXPECT_FALSE(item(170 + fl1r)->enabled); // the gear stays, not pressable while the job runs
    EXPECT_FALSE(item(49)->enabled);
}

TEST_F(ScreensTest, update_all_box_by_mode_with_its_focus)
{
    using Entry = Launcher::UpdateAllEntry;
    launcher.update_all.mode = 1;
    launcher.update_all.entries = {
        Entry{3, "Ferrolance 1 Vidarod", "1.4.0", "1.5.0", true, false, Launcher::entry_not_started},
        Entry{4, "Kindling Vidarod", "", "2.0.0", false, true, Launcher::entry_not_started}};
    launcher.rebuild_items();
    const size_t first_box = launcher.items.size() - 4;
    const V shown = names();
    EXPECT_EQ(V(shown.begin() + static_cast<long>(first_box), shown.end()),
              (V{"[x] Ferrolance 1 Vidarod", "[ ] Kindling Vidarod", "UPDATE ALL", "CANCEL"}));
    for (size_t k = 0; k < first_box; ++k)
        EXPECT_FALSE(launcher.items[k].enabled) << launcher.items[k].label; // nothing behind the box
    EXPECT_EQ(launcher.items[first_box].sub, "1.4.0 \xE2\x86\x92 1.5.0");
    EXPECT_EQ(launcher.items[first_box + 1].sub, "2.0.0");
    EXPECT_FALSE(launcher.items[first_box + 1].enabled); // its game runs
    EXPECT_EQ(launcher.focus, static_cast<int>(first_box + 2));

    // Nothing ticked: UPDATE ALL cannot be pressed and the first enabled item takes the focus; a
    // tick just toggled keeps it.
    launcher.update_all.entries[0].ticked = false;
    launcher.rebuild_items();
    EXPECT_FALSE(launcher.items[first_box + 2].enabled);
    EXPECT_EQ(launcher.focus, static_cast<int>(first_box));
    launcher.update_all.entries[0].ticked = true;
    launcher.update_all.last_tick = 250;
    launcher.rebuild_items();
    EXPECT_EQ(launcher.focus, static_cast<int>(first_box));
    EXPECT_EQ(launcher.update_all.last_tick, -1);

    launcher.update_all.mode = 2;
    launcher.rebuild_items();
    EXPECT_EQ(names().back(), "CANCEL");
    EXPECT_EQ(launcher.focus, static_cast<int>(launcher.items.size() - 1));

    launcher.update_all.mode = 3;
    launcher.update_all.entries.push_back(
        Entry{-1, "Ironmark launcher", "2.4.1", "2.5.0", true, false, Launcher::entry_waiting});
    launcher.rebuild_items();
    const V ended = names();
    EXPECT_EQ(V(ended.end() - 2, ended.end()), (V{"UPDATE LAUNCHER", "CLOSE"}));
    EXPECT_EQ(launcher.items[static_cast<size_t>(launcher.focus)].label, "UPDATE LAUNCHER");
    launcher.update_all.entries.back().state = Launcher::entry_done;
    launcher.rebuild_items();
    EXPECT_EQ(names().back(), "CLOSE");
    EXPECT_STREQ(launcher.items.back().style, "amber");

    // Leaving the main screen closes a box that asks, but not one that runs.
    launcher.update_all.mode = 1;
    launcher.screen = sdlfe::screen_update;
    launcher.rebuild_items();
    EXPECT_EQ(launcher.update_all.mode, 0);
    launcher.update_all.mode = 2;
    launcher.rebuild_items();
    EXPECT_EQ(launcher.update_all.mode, 2);
}

TEST_F(ScreensTest, rebuild_forgets_the_pointer_and_logs_alternative_names)
{
    launcher.hover = 4;
    launcher.press_on_nothing = true;
    launcher.screen = sdlfe::screen_copies;
    launcher.found_copies = {{"/c/one", "1.2", true, {}}, {"/c/two", "unknown", false, {"music", "movies"}}};
    const std::string log = output_of([&] { launcher.rebuild_items(); });
    EXPECT_EQ(launcher.hover, -1);
    EXPECT_FALSE(launcher.press_on_nothing);
    EXPECT_NE(log.find("fl3: launcher: screen copies: IN USE, COPY 2, PICK A FILE, PICK A FOLDER, BACK\n"),
              std::string::npos);
    EXPECT_NE(log.find("fl3: launcher: header FERROLANCE 3\n"), std::string::npos);
    EXPECT_EQ(launcher.items[0].sub, "IN USE \xC2\xB7 Ferrolance 3 1.2 \xC2\xB7 nothing missing");
    EXPECT_EQ(launcher.items[1].sub, "Ferrolance 3 unknown \xC2\xB7 missing: music, movies");
    EXPECT_FALSE(launcher.items[0].enabled);
}

} // namespace
