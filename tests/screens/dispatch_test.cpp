/*
 * Checks what Launcher::activate does for one button id at a time, starting from a Launcher built
 * on the fixture's options folder. Each PressRow's set lambda prepares a fresh Launcher and may
 * fill the map of answers that the fake operations return. press then rebuilds the items, captures
 * stdout around activate, and records an Effect: the operations called with their arguments, the
 * screen name, the status line and flag, and any picker request. check compares each Effect with
 * the row's expected one. The after hook lets a test read the Launcher before it is destroyed, so
 * rows with an empty Effect are pressed only for that hook or for last_log.
 */
#include <gtest/gtest.h>

#include <functional>

#include "screens/screens_fixture.h"

namespace {

using fl3test::ScreensTest;
using sdlfe::Launcher;
using V = std::vector<std::string>;

// What a press did: the operations it called, the screen it left, the status line and the
// picker it asked for.
struct Effect {
    // Each entry is an operation name and its argument joined by one space, in call order, such as
    // "relocate_removed_copy 3".
    V calls;
    std::string screen;
    std::string status;
    // Holds Launcher::status_good after the press, and a default Effect expects it true.
    bool good = true;
    // Stays empty when no picker was wanted; otherwise it reads "file N" or "folder N", where N is
    // the picker answer's what.
    std::string picker;

    // The defaulted equality compares every field, so an extra, missing or reordered call makes a
    // row fail.
    bool operator==(const Effect&) const = default;
};

// Lets a failing EXPECT_EQ print both Effects readably, with each call in brackets.
std::ostream& operator<<(std::ostream& out, const Effect& e)
{
    out << "{calls:";
    for (const std::string& c : e.calls)
        out << " [" << c << "]";
    return out << ", screen " << e.screen << ", status \"" << e.status << "\" " << (e.good ? "good" : "bad")
               << ", picker \"" << e.picker << "\"}";
}

// label and id only label failure messages; id is the button id passed to activate, and effect is
// the expected outcome.
struct PressRow {
    const char* label;
    // The map is the one the fake operation reads, so a row can choose which operations answer
    // true.
    std::function<void(Launcher&, std::map<std::string, bool>&)> set;
    int id;
    Effect effect;
};

class DispatchTest : public ScreensTest {
protected:
    // Builds a new Launcher for every press, so no state carries from one row to the next.
    Effect press(const PressRow& row)
    {
        Launcher l(options_in(dir));
        fl3test::measure_per_byte(l.ui);
        std::map<std::string, bool> said;
        V seen;
        // Stands in for the real operations: it logs "name argument" into seen and answers from
        // said. std::map::operator[] inserts false, so any operation the row did not set answers
        // false. The captured locals outlive the lambda, because l is destroyed before press
        // returns.
        l.operation_fake = [&](const char* operation, int argument) {
            seen.push_back(std::string(operation) + " " + std::to_string(argument));
            return said[operation];
        };
        // set runs before rebuild_items, so the item list reflects the screen and entries the row
        // prepares.
        row.set(l, said);
        l.rebuild_items();
        // Only activate's output is captured, and tests search it for the "fl3: launcher:" lines
        // it prints.
        testing::internal::CaptureStdout();
        l.activate(row.id);
        last_log = testing::internal::GetCapturedStdout();
        Effect e{seen, sdlfe::screen_name(l.screen), l.status_line, l.status_good, ""};
        // picker.answer is dereferenced only when a picker was wanted. For example, a wanted
        // folder picker whose answer has what 41 gives "folder 41".
        if (l.picker.wanted)
            e.picker = std::string(l.picker.folder ? "folder " : "file ") + std::to_string(l.picker.answer->what);
        // Runs while l is still alive, so hooks can check fields that activate changed but Effect
        // does not record.
        after(l);
        return e;
    }

    // Presses every row even after a failure. The message names the row and its id, because many
    // rows share an id.
    void check(const std::vector<PressRow>& rows)
    {
        for (const PressRow& row : rows)
            EXPECT_EQ(press(row), row.effect) << row.label << " (press " << row.id << ")";
    }

    // Output of the most recent press only, since each press overwrites it.
    std::string last_log;
    // Does nothing by default. Tests assign it before hook-checked presses and reset it before
    // rows that must not run it.
    std::function<void(Launcher&)> after = [](Launcher&) {};
};

// Leaves the Launcher as options_in built it, on the main screen in every row that uses it.
const auto nothing = [](Launcher&, std::map<std::string, bool>&) {};

// Builds a setup that only changes the screen, for ids whose action depends on the current screen.
auto on(int screen)
{
    return [screen](Launcher& l, std::map<std::string, bool>&) { l.screen = screen; };
}

// In these rows the game index is the id's last digit: 113 gives install_or_update 3, 124 gives
// install_or_update 4, and 233 gives show_game_files 3. 117 points at game 7, past the seven
// games, so it calls nothing.
TEST_F(DispatchTest, per_game_ranges)
{
    check({
        {"GET of a needed game",
         [](Launcher& l, auto&) {
             l.options.fl1_program = "/g/fl1/Remake.exe"; // game 2 needs fl3, whose program is not known
         },
         210,
         {{"check_needs 2"}, "main", "", true, ""}},
        {"GET that no need carries", nothing, 215, {{"install_or_update 5"}, "main", "", true, ""}},
        {"SET UP", nothing, 221, {{"show_game_files 1"}, "main", "", true, ""}},
        {"GET GAME FILES after a failure",
         [](Launcher& l, auto&) { l.files_failure[3] = "It stopped."; },
         233,
         {{"show_game_files 3"}, "main", "", true, ""}},
        {"GET GAME FILES refused",
         [](Launcher& l, auto&) {
             // With the game answered and set up, and get_original answering false, the press
             // tries get_original instead of showing the game files, and the screen stays main.
             l.options.fl1r_program = "/g/fl1r/Ferro1.exe";
             l.answered[3] = true;
             l.status[3].setup = 1;
         },
         233,
         {{"get_original 3"}, "main", "", true, ""}},
        {"DOWNLOAD", nothing, 113, {{"install_or_update 3"}, "main", "", true, ""}},
        {"UPDATE TO", nothing, 124, {{"install_or_update 4"}, "main", "", true, ""}},
        {"past the range (seven games)", nothing, 117, {{}, "main", "", true, ""}},
        {"a catalog game's card",
         nothing,
         153,
         {{"relocate_removed_copy 3", "start_catalog_game 3"}, "main", "", true, ""}},
        {"a removed copy found again",
         [](Launcher&, auto& said) { said["relocate_removed_copy"] = true; },
         153,
         {{"relocate_removed_copy 3"}, "main", "", true, ""}},
        {"gear", nothing, 173, {{"relocate_removed_copy 3"}, "game", "", true, ""}},
        {"a game-page range still works on a page",
         on(sdlfe::screen_game),
         111,
         {{"install_or_update 1"}, "game", "", true, ""}},
    });
}

// Id 240 acts only on the find screen with own_files_screen set and a files_game chosen; otherwise
// the press calls nothing.
TEST_F(DispatchTest, get_game_files_on_the_game_files_screen)
{
    // Puts the launcher on its own game-files screen for game 1, with an earlier failure and an
    // old status line, so the rows can show what the press clears.
    const auto own_find = [](Launcher& l, auto&) {
        l.screen = sdlfe::screen_find;
        l.own_files_screen = true;
        l.files_game = 1;
        l.files_failure[1] = "It stopped.";
        l.status_line = "old";
    };
    check({
        {"off the screen", nothing, 240, {{}, "main", "", true, ""}},
        {"refused: back to main", own_find, 240, {{"get_original 1"}, "main", "", true, ""}},
        {"no game", on(sdlfe::screen_find), 240, {{}, "find", "", true, ""}},
    });
    // In the started case, a successful get_original must clear the game's failure text and leave
    // files_on_card false. The press result is ignored, so only this hook checks.
    after = [](Launcher& l) {
        EXPECT_TRUE(l.files_failure[1].empty());
        EXPECT_FALSE(l.files_on_card);
    };
    press({"started",
           [&](Launcher& l, auto& said) {
               own_find(l, said);
               // get_original answers true here. In the refused row it answers false and the
               // screen falls back to main.
               said["get_original"] = true;
           },
           240,
           {}});
}

// Id 250 toggles the first update-all entry and 251 the second, but only in mode 1, the choosing
// mode.
TEST_F(DispatchTest, update_all_ticks)
{
    // The first entry starts ticked; the second, pressed as "locked", starts unticked. The hooks
    // check that 250 unticks the first and 251 leaves the second unticked.
    const auto choosing = [](Launcher& l, auto&) {
        l.update_all.mode = 1;
        l.update_all.entries = {{3, "Ferrolance 1 Vidarod", "1.4.0", "1.5.0", true, false, Launcher::entry_not_started},
                                {4, "Kindling Vidarod", "", "2.0.0", false, true, Launcher::entry_not_started}};
    };
    after = [](Launcher& l) {
        EXPECT_FALSE(l.update_all.entries[0].ticked);
        EXPECT_EQ(l.update_all.last_tick, -1); // the rebuild used it for the focus
        // After the rebuild, the focus lands back on the pressed row, id 250.
        EXPECT_EQ(l.items[static_cast<size_t>(l.focus)].id, 250);
    };
    press({"untick", choosing, 250, {}});
    // activate logs each untick by the entry's name.
    EXPECT_NE(last_log.find("fl3: launcher: update all: Ferrolance 1 Vidarod unticked\n"), std::string::npos);
    after = [](Launcher& l) { EXPECT_FALSE(l.update_all.entries[1].ticked); };
    press({"locked", choosing, 251, {}});
    // The hook is reset because the last row has no entries, and indexing entries there would go
    // out of range.
    after = [](Launcher&) {};
    check({{"outside the choosing mode", nothing, 250, {{}, "main", "", true, ""}}});
}

// Id 1 is the main game's card, 2 the expansion's, 4 the 1989 game's and 3 quits. The first two
// always try relocate_removed_copy for their game before anything else.
TEST_F(DispatchTest, card_buttons_of_the_fixed_games)
{
    // Makes the main game's program known while no install is found.
    const auto main_known = [](Launcher& l, auto&) { l.options.fl3_program = "/g/fl3/Ferro3.exe"; };
    check({
        {"main game not installed",
         nothing,
         1,
         {{"relocate_removed_copy 0"},
          "main",
          "Ferrolance 3 isn't installed yet: press INSTALL on its card.",
          false,
          ""}},
        {"main game not found, its setup driven",
         [&](Launcher& l, auto& said) {
             main_known(l, said);
             // With setup_driven answering true, the press moves to the find screen. When it
             // answers false, as in the next row, offer_program_update follows and the screen
             // stays main.
             said["setup_driven"] = true;
         },
         1,
         {{"relocate_removed_copy 0", "setup_driven 0"}, "find", "", true, ""}},
        {"main game not found, program too old",
         main_known,
         1,
         {{"relocate_removed_copy 0", "setup_driven 0", "offer_program_update 0"}, "main", "", true, ""}},
        {"main game found",
         [&](Launcher& l, auto& said) {
             main_known(l, said);
             // With an install found, the press plays game 0.
             l.main_install = {true, "/g/fl3", "1.2", "", false};
         },
         1,
         {{"relocate_removed_copy 0", "play 0"}, "main", "", true, ""}},
        {"main game found and offered",
         [&](Launcher& l, auto& said) {
             main_known(l, said);
             // The same install with its last field true calls look_at_copy instead of play, and
             // the old status line is cleared.
             l.main_install = {true, "/g/fl3", "1.2", "", true};
             l.status_line = "old";
         },
         1,
         {{"relocate_removed_copy 0", "look_at_copy 0"}, "main", "", true, ""}},
        {"expansion not installed", nothing, 2, {{"relocate_removed_copy 1"}, "main", "", true, ""}},
        {"expansion in use",
         [](Launcher& l, auto&) {
             // An expansion folder in use leads to play_expansion; an offered folder without one,
             // in the next row, leads to look_at_copy.
             l.options.jf_program = "/g/jf/JackalsFen.exe";
             l.expansion_install.folder = "/g/jf";
         },
         2,
         {{"relocate_removed_copy 1", "play_expansion 1"}, "main", "", true, ""}},
        {"expansion offered",
         [](Launcher& l, auto&) {
             l.options.jf_program = "/g/jf/JackalsFen.exe";
             l.expansion_install.offered = "/found/jf";
         },
         2,
         {{"relocate_removed_copy 1", "look_at_copy 1"}, "main", "", true, ""}},
        {"1989 game while a game is missing",
         [](Launcher& l, auto&) { l.fl1_game.known = true; },
         4,
         {{}, "main", "Ferrolance 1 needs Ferrolance 3 and Jackal's Fen: find them in GAME FILES.", false, ""}},
        {"1989 game not answered",
         [](Launcher& l, auto&) {
             // Both required games are installed but game 2 is not answered, so the press asks
             // check_game_again before anything else.
             l.fl1_game.known = true;
             l.main_install = {true, "/g/fl3", "1.2", "", false};
             l.expansion_install.folder = "/g/jf";
         },
         4,
         {{"check_game_again 2"}, "main", "", true, ""}},
        {"1989 game set up by its kit",
         [](Launcher& l, auto& said) {
             l.fl1_game.known = true;
             l.main_install = {true, "/g/fl3", "1.2", "", false};
             l.expansion_install.folder = "/g/jf";
             l.answered[2] = true;
             l.status[2].setup = 1;
             // is_set_up answering true starts the Remake game. In the next row, answered without
             // setup and with no answer, only remake_too_old is called.
             said["is_set_up"] = true;
         },
         4,
         {{"is_set_up 2", "start_remake_game 2"}, "main", "", true, ""}},
        {"1989 game from a program too old",
         [](Launcher& l, auto&) {
             l.fl1_game.known = true;
             l.main_install = {true, "/g/fl3", "1.2", "", false};
             l.expansion_install.folder = "/g/jf";
             l.answered[2] = true;
         },
         4,
         {{"remake_too_old 2"}, "main", "", true, ""}},
        {"1989 game without the Remake", nothing, 4, {{}, "main", "", true, ""}},
    });
    // A separate Launcher without the fake, since id 3 only sets quit.
    Launcher l(options_in(dir));
    l.activate(3);
    EXPECT_TRUE(l.quit);
}

// Ids that are not per-game ranges. Many rows use the same id on different screens or questions
// and expect different results.
TEST_F(DispatchTest, fixed_presses_of_the_other_screens)
{
    // Builds a setup that puts the launcher on the confirm screen with the given question kind.
    const auto confirm = [](int kind) {
        return [kind](Launcher& l, auto&) {
            l.screen = sdlfe::screen_confirm;
            l.confirm_kind = kind;
        };
    };
    check({
        {"FIND THE GAME", on(sdlfe::screen_find), 10, {{"search 0"}, "find", "", true, ""}},
        {"ADD FROM MY DISC",
         on(sdlfe::screen_find),
         20,
         {{},
          "find",
          "No disc in a drive. Pick its image (.cue .iso), a download (.zip) or any file of the disc.",
          true,
          "file 20"}},
        {"INSTALL through a kit",
         [](Launcher& l, auto&) {
             l.screen = sdlfe::screen_confirm;
             // A kit game in kit_files turns INSTALL into kit_install for that game, with no
             // setup-driven probe.
             l.kit_files.game = 4;
         },
         30,
         {{"kit_install 4"}, "confirm", "", true, ""}},
        {"INSTALL by a program too old",
         confirm(sdlfe::confirm_found_copy),
         30,
         {{"files_setup_driven 0", "offer_program_update 0"}, "confirm", "", true, ""}},
        {"INSTALL by the game's own setup",
         [&](Launcher& l, auto& said) {
             confirm(sdlfe::confirm_found_copy)(l, said);
             // files_setup_driven answering true hands the job to served_work. When it answers
             // false, as in the row above, offer_program_update is called.
             said["files_setup_driven"] = true;
         },
         30,
         {{"files_setup_driven 0", "served_work 0"}, "confirm", "", true, ""}},
        {"CANCEL with no job", on(sdlfe::screen_work), 31, {{}, "work", "", true, ""}},
        {"PICK A FILE of the no-music question",
         confirm(sdlfe::confirm_no_music),
         33,
         {{}, "confirm", "", true, "file 20"}},
        {"the found copy's plate",
         confirm(sdlfe::confirm_found_copy),
         33,
         {{}, "find", "Pick the copy to use: a disc image, a download, or Ferro3.exe.", true, "file 11"}},
        {"PICK A FILE of a kit game",
         [](Launcher& l, auto&) {
             l.screen = sdlfe::screen_find;
             l.kit_files.game = 4;
             l.kit_files.description.pick_words = "its disc or its zip";
         },
         34,
         {{}, "find", "Pick the copy to use: its disc or its zip.", true, "file 11"}},
        {"PICK A FILE of the copies",
         on(sdlfe::screen_copies),
         168,
         {{}, "find", "Pick the copy to use: a disc image, a download, or Ferro3.exe.", true, "file 11"}},
        {"PICK A FOLDER on a question", confirm(sdlfe::confirm_no_music), 35, {{}, "confirm", "", true, "folder 20"}},
        {"PICK A FOLDER", on(sdlfe::screen_find), 35, {{}, "find", "", true, "folder 11"}},
        {"PLAY WITHOUT MUSIC", confirm(sdlfe::confirm_no_music), 36, {{"play 0"}, "main", "", true, ""}},
        {"PLAY WITHOUT MUSIC of the expansion",
         [&](Launcher& l, auto& said) {
             confirm(sdlfe::confirm_no_music)(l, said);
             // files_game 1 makes PLAY WITHOUT MUSIC start the expansion instead of game 0.
             l.files_game = 1;
         },
         36,
         {{"play_expansion 1"}, "main", "", true, ""}},
        {"CHANGE FOLDER",
         confirm(sdlfe::confirm_where_to),
         37,
         {{},
          "confirm",
          "Pick where the game goes. A folder that holds other files gets a folder of the game's own inside it.",
          true,
          "folder 37"}},
        {"DOWNLOAD with no game asked about", confirm(sdlfe::confirm_where_to), 38, {{}, "confirm", "", true, ""}},
        {"DOWNLOAD",
         [&](Launcher& l, auto& said) {
             confirm(sdlfe::confirm_where_to)(l, said);
             // Without where_to.game, as in the row above, DOWNLOAD does nothing.
             l.where_to.game = 3;
         },
         38,
         {{"install_game_now 3"}, "confirm", "", true, ""}},
        {"INSTALL ALL", confirm(sdlfe::confirm_needs), 39, {{"next_queued_install 0"}, "confirm", "", true, ""}},
        {"MY DATA FOLDER",
         [](Launcher& l, auto&) {
             l.screen = sdlfe::screen_find;
             // Id 40 opens the data screen and clears the old status line.
             l.status_line = "old";
         },
         40,
         {{}, "data", "", true, ""}},
        {"MOVE IT TO ANOTHER FOLDER", on(sdlfe::screen_data), 41, {{}, "data", "", true, "folder 41"}},
        {"MOVE IT BACK", on(sdlfe::screen_data), 42, {{"confirm_move 0"}, "data", "", true, ""}},
        {"MOVE", confirm(sdlfe::confirm_move_data), 43, {{"start_move 0"}, "confirm", "", true, ""}},
        {"KEEP IT",
         [&](Launcher& l, auto& said) {
             confirm(sdlfe::confirm_old_copy)(l, said);
             // KEEP IT names the old data folder in a good status line and returns to main.
             l.old_data_folder = "/old/data";
         },
         45,
         {{}, "main", "The old copy stays in /old/data.", true, ""}},
        {"CHECK FOR UPDATES", nothing, 49, {{"check_for_updates 0"}, "main", "", true, ""}},
        {"the update row while a job runs",
         [](Launcher& l, auto&) { l.work = std::make_unique<sdlfe::Work>(); },
         49,
         {{}, "main", "", true, ""}},
        {"the update row with the box open",
         [](Launcher& l, auto&) { l.update_all.mode = 1; },
         49,
         {{}, "main", "", true, ""}},
        {"UPDATE ALL",
         [](Launcher& l, auto&) { l.update_all.mode = 1; },
         79,
         {{"plan_update_all 0"}, "main", "", true, ""}},
        {"UPDATE LAUNCHER outside the ended box",
         [](Launcher& l, auto&) { l.update_all.mode = 1; },
         78,
         {{}, "main", "", true, ""}},
        {"UPDATE without an offer", on(sdlfe::screen_update), 80, {{}, "update", "", true, ""}},
        {"BACK from the update",
         [](Launcher& l, auto&) {
             l.screen = sdlfe::screen_update;
             // BACK from the update screen clears a left-over status line.
             l.status_line = "Could not check";
         },
         81,
         {{}, "main", "", true, ""}},
        {"INSTALL FROM A DOWNLOADED FILE",
         on(sdlfe::screen_game),
         130,
         {{},
          "game",
          "Pick a game's download: a .zip on Windows, a .dmg on the Mac, an .AppImage on Linux.",
          true,
          "file 130"}},
        {"ADD ANYWAY", confirm(sdlfe::confirm_file_failed), 131, {{"install_file_go 0"}, "confirm", "", true, ""}},
        {"an unknown id", nothing, 77, {{}, "main", "", true, ""}},
    });
}

// Id 12 is BACK, and where it goes depends on the screen and on the confirm question.
TEST_F(DispatchTest, back_by_screen_and_question)
{
    // Sets the status line to "kept" so each row shows whether BACK keeps it or clears it, and
    // sets old_data_folder for the keep-it message.
    const auto confirm = [](int kind) {
        return [kind](Launcher& l, auto&) {
            l.screen = sdlfe::screen_confirm;
            l.confirm_kind = kind;
            l.status_line = "kept";
            l.old_data_folder = "/old";
        };
    };
    check({
        {"move data", confirm(sdlfe::confirm_move_data), 12, {{}, "data", "kept", true, ""}},
        {"old copy: keep it",
         confirm(sdlfe::confirm_old_copy),
         12,
         {{}, "main", "The old copy stays in /old.", true, ""}},
        {"Vulkan: the status stays", confirm(sdlfe::confirm_vulkan), 12, {{}, "main", "kept", true, ""}},
        {"file check", confirm(sdlfe::confirm_file_failed), 12, {{}, "main", "", true, ""}},
        {"where to", confirm(sdlfe::confirm_where_to), 12, {{}, "main", "kept", true, ""}},
        {"no music, started from the notes", confirm(sdlfe::confirm_no_music), 12, {{}, "notes", "kept", true, ""}},
        {"no music, started from GAME FILES",
         [&](Launcher& l, auto& said) {
             confirm(sdlfe::confirm_no_music)(l, said);
             // disc_return_screen decides where BACK goes from the no-music question; the default
             // row above returns to notes.
             l.main_lacks.disc_return_screen = sdlfe::screen_find;
         },
         12,
         {{}, "find", "kept", true, ""}},
        {"needs", confirm(sdlfe::confirm_needs), 12, {{}, "main", "kept", true, ""}},
        {"found copy", confirm(sdlfe::confirm_found_copy), 12, {{}, "find", "kept", true, ""}},
        {"GAME FILES",
         [](Launcher& l, auto&) {
             l.screen = sdlfe::screen_find;
             l.status_line = "x";
         },
         12,
         {{}, "main", "", true, ""}},
        {"GAME FILES opened from a page",
         [](Launcher& l, auto&) {
             l.screen = sdlfe::screen_find;
             // A return page sends BACK to that game's page and tries relocate_removed_copy for
             // game 3.
             l.files_return_page = 3;
         },
         12,
         {{"relocate_removed_copy 3"}, "game", "", true, ""}},
        {"data", on(sdlfe::screen_data), 12, {{}, "find", "", true, ""}},
        {"copies", on(sdlfe::screen_copies), 12, {{}, "find", "", true, ""}},
        {"notes, as OK",
         [](Launcher& l, auto&) {
             l.screen = sdlfe::screen_notes;
             // With notes_then_start, BACK acts as OK: it plays game 0 and the screen still reads
             // notes.
             l.notes_then_start = true;
         },
         12,
         {{"play 0"}, "notes", "", true, ""}},
        {"notes of the expansion before its start",
         [](Launcher& l, auto&) {
             l.screen = sdlfe::screen_notes;
             l.notes_then_start = true;
             // For the expansion's notes, id 32 starts game 1 and returns to main.
             l.notes_of_expansion = true;
         },
         32,
         {{"start_game 1"}, "main", "", true, ""}},
        {"work", on(sdlfe::screen_work), 12, {{}, "main", "", true, ""}},
    });
    // BACK from the needs question must forget the game and its needed list.
    after = [](Launcher& l) {
        EXPECT_EQ(l.needs_state.game, -1);
        EXPECT_TRUE(l.needs_state.needed.empty());
    };
    press({"needs forgotten",
           [](Launcher& l, auto&) {
               l.screen = sdlfe::screen_confirm;
               l.confirm_kind = sdlfe::confirm_needs;
               // Fills needs_state with game 2 and two needed games, so the hook can see them
               // cleared.
               l.needs_state = {2, {0, 1}, true};
           },
           12,
           {}});
}

TEST_F(DispatchTest, game_page_presses)
{
    // Shows game 3's page with copies[3].kind set to 2, which every page row shares.
    const auto page = [](Launcher& l, auto&) {
        l.screen = sdlfe::screen_game;
        l.page_game = 3;
        l.copies[3].kind = 2;
    };
    check({
        {"BACK", page, 12, {{}, "main", "", true, ""}},
        {"LINK", page, 180, {{}, "game", "", true, "file 180"}},
        {"UNLINK", page, 181, {{"unlink 3"}, "game", "", true, ""}},
        {"CHANGE", page, 183, {{"show_game_files 3"}, "game", "", true, ""}},
        {"UNINSTALL",
         [&](Launcher& l, auto& said) {
             page(l, said);
             // With the confirmation open, 241 uninstalls with argument 0. Id 242 gives 1 without
             // it.
             l.uninstall_confirm = true;
         },
         241,
         {{"uninstall_go 0"}, "game", "", true, ""}},
        {"UNINSTALL AND REMOVE GAME FILES", page, 242, {{"uninstall_go 1"}, "game", "", true, ""}},
        {"CANCEL does nothing on a page", page, 31, {{}, "game", "", true, ""}},
        {"QUIT does nothing on a page", page, 3, {{}, "game", "", true, ""}},
    });
    // Id 185 opens the uninstall confirmation and marks it as linked.
    after = [](Launcher& l) {
        EXPECT_TRUE(l.uninstall_confirm);
        EXPECT_TRUE(l.uninstall_linked);
    };
    press({"UNINSTALL LINKED", page, 185, {}});
    after = [](Launcher& l) { EXPECT_FALSE(l.uninstall_confirm); };
    // BACK with the confirmation open closes it but stays on the game page.
    EXPECT_EQ(press({"KEEP IT",
                     [&](Launcher& l, auto& said) {
                         page(l, said);
                         l.uninstall_confirm = true;
                     },
                     12,
                     {}})
                  .screen,
              "game");
    // Id 201 switches the page to its other tab.
    after = [](Launcher& l) { EXPECT_TRUE(l.page_tab); };
    press({"WHAT'S NEW", page, 201, {}});
}

TEST_F(DispatchTest, update_all_box_cancel_close_and_summary)
{
    using Entry = Launcher::UpdateAllEntry;
    // Mode 3 is the ended box. Its entries are done, failed, left out and done, in that order.
    const auto ended = [](Launcher& l, auto&) {
        l.update_all.mode = 3;
        l.update_all.entries = {Entry{3, "Ferrolance 1 Vidarod", "1.4.0", "1.5.0", true, false, Launcher::entry_done},
                                Entry{4, "Kindling Vidarod", "1.0.0", "2.0.0", true, false, Launcher::entry_failed},
                                Entry{5, "Kindling Remake", "", "0.9.0", false, false, Launcher::entry_left_out},
                                Entry{6, "Harrowing Vidarod", "1.0.0", "1.1.0", true, false, Launcher::entry_done}};
    };
    // The summary lists done entries with their new versions in order, names failed ones under
    // "Not updated" and leaves left-out ones unnamed. With a failure present the line is bad; with
    // no entries the old line is cleared and marked good.
    check({
        {"summary",
         ended,
         83,
         {{},
          "main",
          "Updated: Ferrolance 1 Vidarod 1.5.0, Harrowing Vidarod 1.1.0. Not updated: Kindling Vidarod.",
          false,
          ""}},
        {"nothing done or failed",
         [](Launcher& l, auto&) {
             l.update_all.mode = 3;
             l.status_line = "old";
             l.status_good = false;
         },
         83,
         {{}, "main", "", true, ""}},
    });
    // Id 82 while choosing closes the box: mode goes back to 0 and the entries are dropped.
    after = [](Launcher& l) {
        EXPECT_EQ(l.update_all.mode, 0);
        EXPECT_TRUE(l.update_all.entries.empty());
    };
    press({"CANCEL while choosing closes the box",
           [](Launcher& l, auto&) {
               l.update_all.mode = 1;
               l.update_all.entries = {Entry{3, "F", "", "1", true, false, Launcher::entry_not_started}};
           },
           82,
           {}});
    // Id 82 while running keeps mode 2 and only sets the job's cancel flag.
    after = [](Launcher& l) {
        EXPECT_EQ(l.update_all.mode, 2);
        EXPECT_TRUE(l.work->cancel.load());
    };
    press({"CANCEL while running cancels the job",
           [](Launcher& l, auto&) {
               l.update_all.mode = 2;
               l.work = std::make_unique<sdlfe::Work>();
           },
           82,
           {}});
}

// Id 90 on the Vulkan question checks again and logs the result; it leaves the question only when
// Vulkan is found.
TEST_F(DispatchTest, vulkan_checked_again)
{
    {
        // Scoped so that the variable is gone again for the "found" press below.
        fl3test::ScopedEnv missing("FL3_VULKAN_CHECK", "nodriver");
        const Effect e = press({"still missing",
                                [](Launcher& l, auto&) {
                                    l.screen = sdlfe::screen_confirm;
                                    l.confirm_kind = sdlfe::confirm_vulkan;
                                },
                                90,
                                {}});
        EXPECT_EQ(e.screen, "confirm");
        EXPECT_NE(last_log.find("fl3: launcher: Vulkan checked again: still missing\n"), std::string::npos);
    }
    const Effect e = press({"found",
                            [](Launcher& l, auto&) {
                                l.screen = sdlfe::screen_confirm;
                                l.confirm_kind = sdlfe::confirm_vulkan;
                            },
                            90,
                            {}});
    EXPECT_EQ(e, (Effect{{}, "main", "Vulkan found: Ferrolance 3 can start.", true, ""}));
    EXPECT_NE(last_log.find("fl3: launcher: Vulkan checked again: found\n"), std::string::npos);
}

} // namespace
