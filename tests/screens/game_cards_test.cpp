/*
 * Checks what the Launcher writes on each game's card and in the related hint texts. For each
 * CardRow, a fresh Launcher built from the fixture's options is prepared by the row's set lambda.
 * fill_card then fills a GameCard, and the test compares its lines, button id, label, enabled and
 * dim flags and hint. The remaining tests use the fixture's launcher to check the download offer
 * text, the first game-files need and the hint for what the 1989 game still needs.
 */
#include <gtest/gtest.h>

#include <functional>

#include "net/game_verdict.h"
#include "screens/screens_fixture.h"

namespace {

using fl3test::ScreensTest;
using sdlfe::Launcher;
using V = std::vector<std::string>;
using upgrades::update::GameCheck;

// hint and dim default to empty and false, so most rows leave them out.
struct CardRow {
    const char* label;
    int game;
    std::function<void(Launcher&)> set;
    V lines;
    int button_id;
    const char* button;
    bool enabled;
    const char* hint = "";
    bool dim = false;
};

// Marks a game as answered with the given files state and setup value. setup defaults to 1, and a
// row passes 0 for a setup the launcher does not drive.
void answered(Launcher& l, int game, int files_state, int setup = 1)
{
    l.answered[static_cast<size_t>(game)] = true;
    l.status[static_cast<size_t>(game)].files_state = static_cast<sdlfe::games::FilesState>(files_state);
    l.status[static_cast<size_t>(game)].setup = setup;
}

TEST_F(ScreensTest, card_of_each_game_by_its_state)
{
    // Separator placed between the parts of a first line, as in "Ready" + dot + "1.4.0".
    const std::string dot = " \xC2\xB7 ";
    const CardRow rows[] = {
        {"main game found, official",
         0,
         [](Launcher& l) {
             l.options.fl3_program = "/g/fl3/Ferro3.exe";
             l.main_install = {true, "/g/fl3", "1.0 with 1.2 files", "", false};
             l.program_stamps[0] = "v2.4.0";
             l.work = std::make_unique<sdlfe::Work>(); // the main game's PLAY stays pressable
         },
         {"Ready, official", "data 1.0 with 1.2 files, program v2.4.0", "/g/fl3"},
         1,
         "PLAY",
         true},
        {"main game stamp and data unknown",
         0,
         [](Launcher& l) {
             l.options.fl3_program = "/g/fl3/Ferro3.exe";
             l.main_install = {true, "/g/fl3", "unknown", "", false};
             // Unknown data and program stamps make the first line read "modified (data, program)"
             // and add "(a mod?)" after the data.
             l.program_stamps[0] = "unknown";
         },
         {"Ready, modified (data, program)", "data unknown (a mod?), program unknown", "/g/fl3"},
         1,
         "PLAY",
         true},
        {"main game not found",
         0,
         [](Launcher& l) { l.options.fl3_program = "/g/fl3/Ferro3.exe"; },
         {"Not found yet:", "PLAY finds your game"},
         1,
         "PLAY",
         true},
        {"expansion official",
         1,
         [](Launcher& l) {
             l.options.jf_program = "/g/jf/JackalsFen.exe";
             l.expansion_install.folder = "/g/jf";
             l.expansion_data = "1.0";
             l.program_stamps[1] = "jf-v2.0.1";
         },
         {"Ready, official", "data 1.0, program jf-v2.0.1", "/g/jf"},
         2,
         "PLAY",
         true},
        {"coming soon",
         3,
         [](Launcher& l) { l.game_checks[3].verdict = GameCheck::no_release; },
         {"Coming soon"},
         113,
         "COMING SOON",
         false,
         "",
         true},
        {"no server",
         3,
         [](Launcher& l) { l.game_checks[3].verdict = GameCheck::check_failed; },
         {"Not installed", "Can't reach the server:", "the gear can install from a file"},
         113,
         "DOWNLOAD",
         false},
        {"not checked yet",
         4,
         [](Launcher&) {},
         {"Not installed", "Checking for the newest version..."},
         114,
         "DOWNLOAD",
         false},
        {"files found by the search",
         3,
         [](Launcher& l) {
             l.options.fl1r_program = "/g/fl1r/Ferro1.exe";
             // Files state 1 with a search note gives "found, not set up yet", and PLAY sets them
             // up.
             answered(l, 3, 1);
             l.status[3].note = "found by the search, not set up yet";
         },
         {"Game files found, not set up yet", "PLAY sets them up"},
         153,
         "PLAY",
         true},
        {"ready with a note",
         3,
         [](Launcher& l) {
             l.options.fl1r_program = "/g/fl1r/Ferro1.exe";
             answered(l, 3, 1);
             l.status[3].version = "1.4.0";
             l.status[3].where = "/g/fl1r/files";
             l.status[3].note = "Uses the CD music";
         },
         {"Ready" + dot + "1.4.0", "/g/fl1r/files", "Uses the CD music"},
         153,
         "PLAY",
         true},
        {"incomplete names the first part missing",
         3,
         [](Launcher& l) {
             l.options.fl1r_program = "/g/fl1r/Ferro1.exe";
             answered(l, 3, 2);
             // Files state 2 names only the first missing part, MUSIC, out of the three.
             l.status[3].missing = {"MUSIC", "MOVIES", "MAPS"};
         },
         {"Game files not ready", "Missing: MUSIC"},
         153,
         "PLAY",
         true},
        {"not answered, update offered",
         3,
         [](Launcher& l) {
             l.options.fl1r_program = "/g/fl1r/Ferro1.exe";
             l.status[3].version = "1.4.0";
             l.game_checks[3].verdict = GameCheck::offered;
             l.game_checks[3].release.tag = "v1.5.0";
             // Not answered and with a job running: PLAY is disabled here, unlike the main game's
             // PLAY in the first row.
             l.work = std::make_unique<sdlfe::Work>();
         },
         {"Installed" + dot + "1.4.0", "PLAY sets it up", "Update 1.5.0 is ready"},
         153,
         "PLAY",
         false},
        {"own files to get",
         3,
         [](Launcher& l) {
             l.options.fl1r_program = "/g/fl1r/Ferro1.exe";
             // Files state 0 switches the button to GET GAME FILES (233), and the hint names the
             // missing files.
             answered(l, 3, 0);
         },
         {"Game files not found yet", "Not downloaded yet"},
         233,
         "GET GAME FILES",
         true,
         "Missing: its game files"},
        {"own files failed before",
         3,
         [](Launcher& l) {
             l.options.fl1r_program = "/g/fl1r/Ferro1.exe";
             answered(l, 3, 0);
             // A stored failure text takes the place of "Not downloaded yet".
             l.files_failure[3] = "The download stopped.";
         },
         {"Game files not found yet", "The download stopped."},
         233,
         "GET GAME FILES",
         true,
         "Missing: its game files"},
        {"a setup the launcher does not drive: no need",
         4,
         [](Launcher& l) {
             l.options.ewk_program = "/g/ewk/Kindling.exe";
             // Setup 0 keeps PLAY (154) with no hint, even though no files are found.
             answered(l, 4, 0, 0);
         },
         {"Game files not found yet", "PLAY finds them"},
         154,
         "PLAY",
         true},
        {"1989 game needs another game",
         2,
         [](Launcher& l) {
             l.fl1_game.known = true;
             l.options.fl1_program = "/g/fl1/Remake.exe";
             l.options.jf_program = "/g/jf/JackalsFen.exe";
             // The main game is installed but not the expansion, so the button asks for Ferrolance
             // 3, the first need, while the hint names both.
             l.main_install = {true, "/g/fl3", "1.2", "", false};
         },
         {"Remake ready" + dot + "1989 game not found yet", "Needs Jackal's Fen"},
         210,
         "GET FERROLANCE 3",
         true,
         "Missing: Ferrolance 3, Jackal's Fen's game files"},
        {"1989 game without the Remake",
         2,
         [](Launcher&) {},
         {"Not installed", "Checking for the newest version...", "Needs FL3 and Jackal's Fen to play"},
         112,
         "DOWNLOAD",
         false},
    };
    for (const CardRow& row : rows) {
        // A new Launcher per row keeps the setup of one row out of the next.
        sdlfe::Launcher l(options_in(dir));
        fl3test::measure_per_byte(l.ui);
        row.set(l);
        sdlfe::GameCard card;
        l.fill_card(card, row.game);
        EXPECT_EQ(card.lines, row.lines) << row.label;
        // Each card line must have a matching keeps entry.
        EXPECT_EQ(card.keeps.size(), card.lines.size()) << row.label;
        EXPECT_EQ(card.button_id, row.button_id) << row.label;
        EXPECT_EQ(card.label, row.button) << row.label;
        EXPECT_EQ(card.enabled, row.enabled) << row.label;
        EXPECT_EQ(card.hint, row.hint) << row.label;
        EXPECT_EQ(card.dim, row.dim) << row.label;
    }
}

TEST_F(ScreensTest, download_offer_names_the_release_and_its_size)
{
    // Catalog entry for game 3, used below to name a release asset the way asset_names builds it
    // for Windows.
    const upgrades::update::CatalogGame& entry = upgrades::update::catalog_game(upgrades::update::as_game(3));
    offer(3, "v1.2.0");
    std::string text;
    // With only the tag offered, the text shows the version without its leading "v".
    launcher.download_offer_text(text, 3);
    EXPECT_EQ(text, "DOWNLOAD gets 1.2.0");
    const std::string name = upgrades::update::asset_names(entry, "v1.2.0", upgrades::update::Platform::windows)[0];
    // Once the release carries that asset, the text adds its size: 300000 bytes reads as "under 1
    // MB".
    launcher.game_checks[3].release.assets = {{name, "https://example.org/f.zip", 300000}};
    launcher.download_offer_text(text, 3);
    EXPECT_EQ(text, "DOWNLOAD gets 1.2.0 (under 1 MB)");
    // A no_release verdict replaces the whole text.
    launcher.game_checks[3].verdict = GameCheck::no_release;
    launcher.download_offer_text(text, 3);
    EXPECT_EQ(text, "No download for this computer yet");
}

TEST_F(ScreensTest, game_files_need_takes_the_first_need_and_names_them_all)
{
    // A game whose program is not known needs nothing yet.
    EXPECT_EQ(launcher.game_files_need(2).id, 0);
    // With all three programs known and game 2 answered with files state 0, its needs are counted.
    launcher.options.fl1_program = "/g/fl1/Remake.exe";
    launcher.options.fl3_program = "/g/fl3/Ferro3.exe";
    launcher.options.jf_program = "/g/jf/JackalsFen.exe";
    answered(launcher, 2, 0);
    const sdlfe::GameFilesNeed need = launcher.game_files_need(2);
    EXPECT_EQ(need.id, 220); // the first needed game, installed but not set up
    EXPECT_EQ(need.label, "SET UP FERROLANCE 3");
    EXPECT_EQ(need.text,
              "Missing: Ferrolance 3's game files, Jackal's Fen's game files, Ferrolance (1989)'s game files");
    // Indices below 0 and at 10 both give no need (id 0).
    EXPECT_EQ(launcher.game_files_need(-1).id, 0);
    EXPECT_EQ(launcher.game_files_need(10).id, 0);
}

TEST_F(ScreensTest, needs_hint_names_what_the_1989_game_still_needs)
{
    // With neither game found, both are named as "them". With one missing, the hint uses "it", and
    // with both found it is empty.
    EXPECT_EQ(launcher.needs_hint(), "needs Ferrolance 3 and Jackal's Fen: find them in GAME FILES");
    launcher.main_install = {true, "/g/fl3", "1.2", "", false};
    EXPECT_EQ(launcher.needs_hint(), "needs Jackal's Fen: find it in GAME FILES");
    launcher.main_install = {};
    launcher.expansion_install.folder = "/g/jf";
    EXPECT_EQ(launcher.needs_hint(), "needs Ferrolance 3: find it in GAME FILES");
    launcher.main_install = {true, "/g/fl3", "1.2", "", false};
    EXPECT_EQ(launcher.needs_hint(), "");
}

} // namespace
