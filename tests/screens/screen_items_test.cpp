/*
 * Tests of Launcher::rebuild_items screen by screen. Each case sets the launcher's fields for a
 * screen, rebuilds, and checks the item labels together with their focus, style, ids, placement,
 * subtitles, status line or layout log. The fixture measures text at one pixel per byte, so the
 * logged widths and positions are fixed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "screens/screens_fixture.h"

namespace {

using fl3test::ScreensTest;
using sdlfe::Launcher;
using V = std::vector<std::string>;

constexpr int ewk = 4; // a catalog game with an original source

TEST_F(ScreensTest, game_files_screen_offers_what_the_game_can_use)
{
    // A row's set step puts the launcher into one files situation; status is the status line
    // expected after rebuilding, empty when there is none.
    struct Row {
        const char* label;
        std::function<void(Launcher&)> set;
        V names;
        const char* status = "";
    };
    // Opens the files screen for game 0, the main game, or game 1, the expansion, as the row
    // labels use them.
    const auto own_screen = [](Launcher& l, int game) {
        l.own_files_screen = true;
        l.files_game = static_cast<std::uint8_t>(game);
    };
    // Sets ewk up as the kit game with a program path, a find subtitle, and the given files state
    // and note.
    const auto kit_game = [](Launcher& l, int files_state, const char* note) {
        l.screen = sdlfe::screen_find; // stays: rebuild_items keeps the kit game only off main
        l.kit_files.game = ewk;
        l.kit_files.description.find_sub = "Its disc or folder";
        l.options.ewk_program = "/g/ewk/Kindling.exe";
        l.answered[ewk] = true;
        l.status[ewk].files_state = static_cast<sdlfe::games::FilesState>(files_state);
        l.status[ewk].setup = 1;
        l.status[ewk].note = note;
    };
    // Compared with the first row, --write-dir with a found main game lacking movies swaps MY DATA
    // FOLDER for ADD FROM MY DISC. The expansion keeps its data folder and adds the disc. A kit
    // game drops FIND THE GAME unless its files are missing or the search note is set, and a
    // stored failure puts RETRY THE DOWNLOAD first.
    const Row rows[] = {
        {"main game, nothing lacking",
         [&](Launcher& l) { own_screen(l, 0); },
         {"FIND THE GAME", "PICK A FILE", "PICK A FOLDER", "MY DATA FOLDER", "BACK"}},
        {"main game with --write-dir, lacking its movies",
         [&](Launcher& l) {
             own_screen(l, 0);
             l.options.write_dir_given = true;
             l.main_install.found = true;
             l.main_lacks.movies = true;
         },
         {"FIND THE GAME", "PICK A FILE", "PICK A FOLDER", "ADD FROM MY DISC", "BACK"}},
        {"expansion with --write-dir, lacking its sounds",
         [&](Launcher& l) {
             own_screen(l, 1);
             l.options.write_dir_given = true;
             l.expansion_install.folder = "/g/jf";
             l.expansion_lacks.full_sounds = true;
         },
         {"FIND THE GAME", "PICK A FILE", "PICK A FOLDER", "MY DATA FOLDER", "ADD FROM MY DISC", "BACK"}},
        {"kit game with its files ready",
         [&](Launcher& l) { kit_game(l, 1, ""); },
         {"PICK A FILE", "PICK A FOLDER", "BACK"}},
        {"kit game whose files are missing, after a failed download",
         [&](Launcher& l) {
             kit_game(l, 0, "");
             l.files_failure[ewk] = "The download stopped.";
         },
         {"RETRY THE DOWNLOAD", "FIND THE GAME", "PICK A FILE", "PICK A FOLDER", "BACK"},
         "The download stopped."},
        {"kit game found by the search",
         [&](Launcher& l) { kit_game(l, 1, "found by the search, not set up yet"); },
         {"FIND THE GAME", "PICK A FILE", "PICK A FOLDER", "BACK"}},
    };
    for (const Row& row : rows) {
        // A fresh launcher for each row keeps one row's fields from reaching the next, and widths
        // are fixed before the rebuild measures any text.
        Launcher l(options_in(dir));
        fl3test::measure_per_byte(l.ui);
        l.screen = sdlfe::screen_find;
        row.set(l);
        l.rebuild_items();
        std::vector<std::string> got;
        for (const sdlfe::ScreenItem& it : l.items)
            got.push_back(it.label);
        EXPECT_EQ(got, row.names) << row.label;
        EXPECT_EQ(l.status_line, row.status) << row.label;
        // In every row, a status line that is shown is an error and never marked good.
        if (!l.status_line.empty())
            EXPECT_FALSE(l.status_good) << row.label;
        // The kit game's PICK A FILE carries the description's find subtitle.
        if (l.kit_files.game >= 0 && got[0] == "PICK A FILE")
            EXPECT_EQ(l.items[0].sub, "Its disc or folder");
        // The retry item's subtitle must end in its size in MB and start with the catalog source's
        // note, or a default wording when that note is empty; rfind from position 0 tests the
        // prefix.
        if (got[0] == "RETRY THE DOWNLOAD") {
            const auto& source = upgrades::update::catalog_game(upgrades::update::as_game(ewk)).original.front();
            EXPECT_EQ(l.items[0].sub.substr(l.items[0].sub.size() - 3), " MB") << l.items[0].sub;
            EXPECT_EQ(l.items[0].sub.rfind(source.note.empty() ? "The original game files" : source.note, 0), 0u);
        }
    }
}

TEST_F(ScreensTest, confirm_screen_answers_by_kind)
{
    // focused is the label expected to hold focus, or null for no focus (-1); back_place is the
    // place expected for item 12, and is not checked when null.
    struct Row {
        int kind;
        std::function<void(Launcher&)> set;
        V names;
        const char* focused;
        const char* back_place;
    };
    // confirm_needs varies with needs_state. Two needed with ask gives INSTALL, and one needed
    // without ask gives INSTALL ALL. Ask with nothing needed leaves only BACK, and neither gives
    // INSTALL ANYWAY. confirm_none and the raw kind 5 also leave only BACK.
    const Row rows[] = {
        {sdlfe::confirm_found_copy,
         [](Launcher& l) {
             l.found_name = "Ferrolance 3";
             l.found_line = "Click to pick other files";
         },
         {"Ferrolance 3", "CHANGE FOLDER", "INSTALL", "BACK"},
         "INSTALL",
         "go"},
        {sdlfe::confirm_move_data, [](Launcher&) {}, {"MOVE", "BACK"}, nullptr, "go"},
        {sdlfe::confirm_old_copy, [](Launcher&) {}, {"REMOVE THE OLD COPY", "KEEP IT"}, nullptr, nullptr},
        {sdlfe::confirm_vulkan, [](Launcher&) {}, {"TRY AGAIN", "BACK"}, nullptr, "go"},
        {sdlfe::confirm_file_failed, [](Launcher&) {}, {"ADD ANYWAY", "BACK"}, nullptr, "go"},
        {sdlfe::confirm_where_to, [](Launcher&) {}, {"CHANGE FOLDER", "DOWNLOAD", "BACK"}, "DOWNLOAD", "go"},
        {sdlfe::confirm_no_music,
         [](Launcher&) {},
         {"PLAY WITHOUT MUSIC", "PICK A FILE", "PICK A FOLDER", "BACK"},
         "PLAY WITHOUT MUSIC",
         "foot"},
        {sdlfe::confirm_needs,
         [](Launcher& l) {
             l.needs_state.needed = {0, 1};
             l.needs_state.ask = true;
         },
         {"INSTALL", "CANCEL"},
         "INSTALL",
         "go"},
        {sdlfe::confirm_needs,
         [](Launcher& l) { l.needs_state.needed = {0}; },
         {"INSTALL ALL", "CANCEL"},
         "INSTALL ALL",
         "go"},
        {sdlfe::confirm_needs, [](Launcher& l) { l.needs_state.ask = true; }, {"BACK"}, nullptr, "go"},
        {sdlfe::confirm_needs, [](Launcher&) {}, {"INSTALL ANYWAY", "CANCEL"}, "INSTALL ANYWAY", "go"},
        {sdlfe::confirm_none, [](Launcher&) {}, {"BACK"}, nullptr, "go"},
        {5, [](Launcher&) {}, {"BACK"}, nullptr, "go"},
    };
    for (const Row& row : rows) {
        Launcher l(options_in(dir));
        l.screen = sdlfe::screen_confirm;
        l.confirm_kind = row.kind;
        row.set(l);
        l.rebuild_items();
        std::vector<std::string> got;
        for (const sdlfe::ScreenItem& it : l.items)
            got.push_back(it.label);
        EXPECT_EQ(got, row.names) << "kind " << row.kind;
        // ASSERT ends the test before a negative focus could be used as an index below.
        if (row.focused == nullptr)
            EXPECT_EQ(l.focus, -1) << "kind " << row.kind;
        else
            ASSERT_GE(l.focus, 0) << "kind " << row.kind;
        if (row.focused != nullptr) {
            EXPECT_EQ(l.items[static_cast<size_t>(l.focus)].label, row.focused) << "kind " << row.kind;
            // The focused item is always drawn in the amber style.
            EXPECT_STREQ(l.items[static_cast<size_t>(l.focus)].style, "amber") << "kind " << row.kind;
        }
        for (const sdlfe::ScreenItem& it : l.items)
            if (it.id == 12 && row.back_place != nullptr)
                EXPECT_EQ(it.place, row.back_place) << "kind " << row.kind;
    }
}

TEST_F(ScreensTest, notes_screen_offers_the_disc_only_when_the_copy_lacks_something)
{
    // With nothing lacking, only OK is listed and the disc button is logged at -1, unplaced. Under
    // per-byte measuring, the log line fixes the font size, width and y positions.
    launcher.screen = sdlfe::screen_notes;
    launcher.notes_lines = {"Put the music into its folder."};
    std::string log = output_of([&] { launcher.rebuild_items(); });
    EXPECT_EQ(names(), (V{"OK"}));
    EXPECT_NE(log.find("fl3: launcher: notes: 1 at size 14 and width 470, the status line at y 182, ADD FROM MY DISC "
                       "at -1, OK at 384, above the buttons\n"),
              std::string::npos)
        << log;
    // The main game lacking its music brings the disc button back.
    launcher.main_lacks.music = true;
    launcher.rebuild_items();
    EXPECT_EQ(names(), (V{"ADD FROM MY DISC", "OK"}));
    launcher.files_game = 1; // the expansion's notes: it lacks nothing
    launcher.rebuild_items();
    EXPECT_EQ(names(), (V{"OK"}));
}

TEST_F(ScreensTest, data_screen_offers_the_way_back_only_from_another_folder)
{
    fl3test::TempDir usual;
    // The usual folder comes from FL3_USUAL_FOLDER. A write folder that names it with a trailing
    // slash counts as the same folder, so no move back is offered.
    fl3test::ScopedEnv given("FL3_USUAL_FOLDER", usual.str());
    launcher.screen = sdlfe::screen_data;
    launcher.options.write_dir = usual.str() + "/";
    launcher.rebuild_items();
    EXPECT_EQ(names(), (V{"MOVE IT TO ANOTHER FOLDER", "BACK"})) << "the same folder written another way";
    launcher.options.write_dir = dir.str();
    launcher.rebuild_items();
    EXPECT_EQ(names(), (V{"MOVE IT TO ANOTHER FOLDER", "MOVE IT BACK TO THE USUAL FOLDER", "BACK"}));
    // Pointing both the usual and the write folders at a path not yet created also leaves the move
    // back out.
    fl3test::ScopedEnv not_there("FL3_USUAL_FOLDER", dir.str() + "/not-yet");
    launcher.options.write_dir = dir.str() + "/not-yet";
    launcher.rebuild_items();
    EXPECT_EQ(names(), (V{"MOVE IT TO ANOTHER FOLDER", "BACK"})) << "a usual folder that does not exist yet";
}

TEST_F(ScreensTest, copies_screen_lists_four_copies_at_most)
{
    launcher.screen = sdlfe::screen_copies;
    // Of five found copies for the expansion, only four become items, the fourth with id 163. Each
    // subtitle names the game, the version and what is missing.
    launcher.files_game = 1;
    for (int k = 0; k < 5; ++k)
        launcher.found_copies.push_back({"/c/" + std::to_string(k), "1.0", false, {}});
    launcher.rebuild_items();
    EXPECT_EQ(names(), (V{"COPY 1", "COPY 2", "COPY 3", "COPY 4", "PICK A FILE", "PICK A FOLDER", "BACK"}));
    EXPECT_EQ(launcher.items[3].id, 163);
    EXPECT_EQ(launcher.items[0].sub, "Jackal's Fen 1.0 \xC2\xB7 nothing missing");
}

TEST_F(ScreensTest, work_and_update_screens)
{
    // The work screen offers only CANCEL; on the update screen, the second item, BACK, has id 81.
    launcher.screen = sdlfe::screen_work;
    launcher.rebuild_items();
    EXPECT_EQ(names(), (V{"CANCEL"}));
    launcher.screen = sdlfe::screen_update;
    launcher.rebuild_items();
    EXPECT_EQ(names(), (V{"UPDATE", "BACK"}));
    EXPECT_EQ(launcher.items[1].id, 81);
}

} // namespace
