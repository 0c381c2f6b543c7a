/*
 * Tests launcher.model(), which turns the current screen, job and texts into the UiModel that gets
 * drawn, cutting status lines and words to the room each screen leaves. lines_at wraps text at one
 * pixel per byte, so a test can count lines at a given width; many of those widths are a panel
 * width times 24/25. Cut texts end in an ellipsis. The tests also check that cuts and notes are
 * logged once, not on every model call.
 */
#include <gtest/gtest.h>

#include "launcher/text_fit.h"
#include "screens/screens_fixture.h"

namespace {

using fl3test::ScreensTest;
using V = std::vector<std::string>;

// One UTF-8 ellipsis, three bytes, that ends a cut text.
const std::string ellipsis = "\xE2\x80\xA6";

// n words of nine letters: 10 n - 1 bytes.
std::string words(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i == 0 ? "" : " ") + std::string("abcdefghi");
    return text;
}

// Counts the lines wrap_lines makes when each byte is one pixel wide.
int lines_at(const std::string& text, int width)
{
    return static_cast<int>(
        sdlfe::wrap_lines(text, width, [](const std::string& t) { return static_cast<int>(t.size()); }).size());
}

bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(ScreensTest, main_status_is_cut_to_three_lines_and_logged_once)
{
    // 300 words make 2999 bytes, far more than three status lines hold.
    launcher.status_line = words(300);
    launcher.rebuild_items();
    std::string log = output_of([&] { (void)launcher.model(); });
    sdlfe::UiModel m = launcher.model();
    // 690 px less the heading's 8 bytes, wrapped at 24/25 of that.
    EXPECT_EQ(lines_at(m.status, 682 * 24 / 25), 3);
    EXPECT_TRUE(ends_with(m.status, ellipsis));
    EXPECT_EQ(m.status_kind, "good");
    EXPECT_NE(log.find("fl3: launcher: cut to fit (top): " + words(300) + "\n"), std::string::npos);
    // The same text a second time logs no new cut.
    EXPECT_EQ(output_of([&] { (void)launcher.model(); }).find("cut to fit"), std::string::npos);
    EXPECT_EQ(m.head, "main");
    EXPECT_EQ(m.heading, "IRONMARK");
    EXPECT_EQ(m.package, "Ironmark launcher 2.4.1");
    // fit_lines gives the same result for 0 and 1 lines, so at width 100 the text wraps to one
    // line at 96, that is 100 * 24 / 25.
    EXPECT_EQ(launcher.fit_lines(words(300), 12, 100, 0, "zero"), launcher.fit_lines(words(300), 12, 100, 1, "zero"));
    EXPECT_EQ(lines_at(launcher.fit_lines(words(300), 12, 100, 0, "zero"), 96), 1);
}

TEST_F(ScreensTest, a_highlighted_items_hint_takes_the_status_line)
{
    launcher.options.fl1_program = "/g/fl1/Remake.exe";
    launcher.fl1_game.known = true;
    launcher.status_line = "Updated.";
    launcher.rebuild_items();
    // Finds the last item with a hint; hovering it puts that hint, marked bad, in place of
    // status_line.
    int with_hint = -1;
    for (size_t k = 0; k < launcher.items.size(); ++k)
        if (!launcher.items[k].hint.empty())
            with_hint = static_cast<int>(k);
    ASSERT_GE(with_hint, 0);
    launcher.hover = with_hint;
    sdlfe::UiModel m = launcher.model();
    EXPECT_EQ(m.status, "Missing: Ferrolance 3, Jackal's Fen");
    EXPECT_EQ(m.status_kind, "bad");
    launcher.focus = 0; // a focused item without a hint leaves the status line alone
    m = launcher.model();
    EXPECT_EQ(m.status, "Updated.");
    EXPECT_EQ(m.status_kind, "good");
}

TEST_F(ScreensTest, update_all_rows_in_the_model)
{
    using Entry = sdlfe::Launcher::UpdateAllEntry;
    // Mode 3 is the ended box: one failed entry with a launcher update waiting gives the line that
    // says the launcher waits. An entry with no from-version shows only its target.
    launcher.update_all.mode = 3;
    launcher.update_all.entries = {
        Entry{3, "Ferrolance 1 Vidarod", "1.4.0", "1.5.0", true, false, sdlfe::Launcher::entry_failed},
        Entry{-1, "Ironmark launcher", "", "2.5.0", true, false, sdlfe::Launcher::entry_waiting}};
    sdlfe::UiModel m = launcher.model();
    EXPECT_EQ(m.variant, "updated");
    EXPECT_EQ(m.title, "UPDATES");
    EXPECT_EQ(m.text, "One didn't update, so the launcher waits for you: it restarts.");
    ASSERT_EQ(m.items.size(), 2u);
    EXPECT_EQ(m.items[0].version, "1.4.0 \xE2\x86\x92 1.5.0");
    EXPECT_EQ(m.items[0].kind, "bad");
    EXPECT_EQ(m.items[1].version, "2.5.0");
    EXPECT_EQ(m.items[1].kind, "dim");
    // With no failure the text is empty, and mode 1, the asking box, shows the untick line under
    // the variant "updates".
    launcher.update_all.entries[0].state = sdlfe::Launcher::entry_done;
    EXPECT_EQ(launcher.model().text, "");
    launcher.update_all.mode = 1;
    m = launcher.model();
    EXPECT_EQ(m.variant, "updates");
    EXPECT_EQ(m.text, "Untick any you want to leave for now.");
}

TEST_F(ScreensTest, work_screen_model_from_the_job_and_its_meter)
{
    launcher.screen = sdlfe::screen_work;
    // The work screen has a model even without a job: an empty title and 0%.
    sdlfe::UiModel m = launcher.model();
    EXPECT_EQ(m.percent, "0%");
    EXPECT_EQ(m.title, "");
    EXPECT_EQ(m.head, "launcher");
    launcher.work = std::make_unique<sdlfe::Work>();
    launcher.work->title = "INSTALLING FERROLANCE 3";
    // 0.625 shows as 63%, so the percent is rounded rather than cut off.
    launcher.work->progress = {"Copying the movies", 0.625, "VIDEO\\C1M3.AVI"};
    m = launcher.model();
    EXPECT_EQ(m.title, "INSTALLING FERROLANCE 3");
    EXPECT_EQ(m.stage, "Copying the movies");
    EXPECT_EQ(m.percent, "63%");
    EXPECT_EQ(m.message, "VIDEO\\C1M3.AVI");
    // A job meter takes over the stage line, naming the job and the megabytes done of the 1000000
    // bytes planned.
    launcher.job_meter = std::make_unique<sdlfe::StagedProgress>(
        "Ferrolance 3", std::vector<sdlfe::StepPlan>{{"game:fl3", "the game", 1000000, false}});
    m = launcher.model();
    EXPECT_EQ(m.stage, "Ferrolance 3: 0.0 of 1.0 MB \xC2\xB7 starting...");
    EXPECT_EQ(m.message, ""); // no step reported yet
    // The meter's share, 250000 of 1000000, replaces the Work's 0.625 as 25%, and the message
    // names the step and its size.
    launcher.job_meter->set_bytes("game:fl3", 250000, 1.0);
    m = launcher.model();
    EXPECT_EQ(m.message, "the game (1.0 MB)");
    EXPECT_EQ(m.percent, "25%");
}

TEST_F(ScreensTest, data_update_copies_and_offline_models)
{
    // On the main screen empty stays blank; offline with no known program, no panels remain and
    // the offline message fills empty.
    sdlfe::UiModel m = launcher.model();
    EXPECT_EQ(m.empty, "");
    launcher.offline_message = "Can't reach the servers.";
    launcher.update_all.offline = true;
    launcher.rebuild_items();
    m = launcher.model();
    EXPECT_TRUE(m.panels.empty());
    EXPECT_EQ(m.empty, "Can't reach the servers.");

    // With no update offered, the version in the title and the words is left empty.
    launcher.screen = sdlfe::screen_update;
    launcher.rebuild_items();
    m = launcher.model();
    EXPECT_EQ(m.title, "IRONMARK LAUNCHER ");
    EXPECT_EQ(m.words, "Update the launcher to ? Your games, mods, pilots, saves and settings are kept.");
    EXPECT_EQ(m.status_kind, "good");

    launcher.screen = sdlfe::screen_data;
    // The 601-byte folder is shortened to 480 bytes with "..." inside. The status gets one line
    // when there are more than two items, two otherwise.
    launcher.options.write_dir = "/" + std::string(600, 'd');
    launcher.status_line = words(100);
    launcher.rebuild_items();
    m = launcher.model();
    EXPECT_EQ(m.words, "Your settings, pilots, saved games and converted movies are in:");
    EXPECT_EQ(m.path.size(), 480u);
    EXPECT_NE(m.path.find("..."), std::string::npos);
    EXPECT_EQ(m.variant, launcher.items.size() > 2 ? "two" : "");
    EXPECT_EQ(lines_at(m.status, 480 * 24 / 25), m.variant == "two" ? 1 : 2);

    launcher.screen = sdlfe::screen_copies;
    // files_game 1 selects the expansion, and shot_words replaces the screen's words.
    launcher.files_game = 1;
    launcher.shot_words = "Words of a screenshot run.";
    m = launcher.model();
    EXPECT_EQ(m.title, "JACKAL'S FEN ON THIS COMPUTER");
    EXPECT_EQ(m.words, "Words of a screenshot run.");
    EXPECT_EQ(m.game, "FERROLANCE 3: JACKAL'S FEN");
    EXPECT_EQ(m.heading_kind, "with");
}

TEST_F(ScreensTest, game_files_model_names_the_copy_in_use)
{
    launcher.screen = sdlfe::screen_find;
    // On the game-files screen with the main game in use, the status is its "Using ..." line with
    // kind "use".
    launcher.own_files_screen = true;
    launcher.main_install = {true, "/g/fl3", "1.2", "", false};
    launcher.main_lacks.music = true;
    sdlfe::UiModel m = launcher.model();
    EXPECT_EQ(m.status, "Using Ferrolance 3 1.2 at /g/fl3. No music.");
    EXPECT_EQ(m.status_kind, "use");

    // A status line set by the launcher takes precedence, marked bad because status_good is false.
    launcher.status_line = "Nothing was copied.";
    launcher.status_good = false;
    m = launcher.model();
    EXPECT_EQ(m.status, "Nothing was copied.");
    EXPECT_EQ(m.status_kind, "bad");

    launcher.status_line.clear();
    // For kit game 4, the 1999-byte find words are cut to four lines, and a ready files folder is
    // shown as in use.
    launcher.kit_files.game = 4;
    launcher.kit_files.description.find_words = words(200);
    launcher.status[4].files_state = sdlfe::games::files_ready;
    launcher.status[4].where = "/g/ewk/files";
    m = launcher.model();
    EXPECT_EQ(lines_at(m.words, 480 * 24 / 25), 4);
    EXPECT_EQ(m.words.substr(m.words.size() - 3), ellipsis);
    EXPECT_EQ(m.status, "In use: /g/ewk/files");
    // A note on that game's status blanks the in-use line but keeps the kind "use".
    launcher.status[4].note = "found by the search, not set up yet";
    m = launcher.model();
    EXPECT_EQ(m.status, "");
    EXPECT_EQ(m.status_kind, "use");
}

TEST_F(ScreensTest, confirm_model_fits_its_words_to_the_questions_budget)
{
    launcher.screen = sdlfe::screen_confirm;
    launcher.confirm_kind = sdlfe::confirm_where_to;
    launcher.where_to.game = 3;
    launcher.where_to.folder = "/games/chosen";
    offer(3, "v1.5.0");
    launcher.status_line = words(60); // wraps to two lines of 441 px
    launcher.rebuild_items();
    sdlfe::UiModel m = launcher.model();
    EXPECT_EQ(m.variant, "place");
    // The title takes the offered version from its tag: v1.5.0 becomes 1.5.0.
    EXPECT_EQ(m.title, "DOWNLOAD FERROLANCE 1 VIDAROD 1.5.0?");
    EXPECT_EQ(m.path, "/games/chosen");
    EXPECT_EQ(lines_at(m.status, 441), 2);
    // 101 px with a path, less two status lines of 21 and 6: 53 px, two lines of 22.
    EXPECT_EQ(m.words, "The game and its game files go into this folder. Your pilots, saves, settings and mods stay in "
                       "your user folder.");
    // The needs question has no title or status, so its 400 words get the whole budget: 159 px at
    // 25 px a line, six lines.
    launcher.confirm_words = words(400);
    launcher.where_to.game = -1;
    launcher.confirm_kind = sdlfe::confirm_needs;
    m = launcher.model();
    EXPECT_EQ(m.variant, "ask");
    EXPECT_EQ(m.title, "");
    EXPECT_EQ(m.status, "");
    EXPECT_EQ(lines_at(m.words, 441), 159 / 25);

    launcher.confirm_kind = sdlfe::confirm_found_copy;
    launcher.files_target = "/short";
    // A short target is shown whole after "Into ". The 603-byte target is shortened to 440 bytes,
    // which makes the path 445 bytes.
    EXPECT_EQ(launcher.model().path, "Into /short");
    launcher.files_target = "/ho" + std::string(600, 'x');
    m = launcher.model();
    EXPECT_EQ(m.path.substr(0, 8), "Into /ho");
    EXPECT_EQ(m.path.size(), 5 + 440u);
    EXPECT_EQ(m.variant, "found");
    // The found question gives its words 70 px at 22 px a line, three lines, 540 * 24 / 25 wide.
    EXPECT_EQ(lines_at(m.words, 540 * 24 / 25), 70 / 22);
}

TEST_F(ScreensTest, game_page_model_of_the_uninstall_question_and_whats_new)
{
    launcher.screen = sdlfe::screen_game;
    launcher.page_game = 3;
    launcher.games_dir.folder = "/games";
    launcher.uninstall_confirm = true;
    launcher.uninstall_linked = true;
    // A linked copy under a delete_program plan goes to the trash; without the link, the
    // launcher's own folder /games/fl1r is removed.
    launcher.removal_plans[3] = {sdlfe::games::RemovalPlan::delete_program, "/apps/Ferro1.AppImage", ""};
    launcher.rebuild_items();
    launcher.removal_plans[3] = {sdlfe::games::RemovalPlan::delete_program, "/apps/Ferro1.AppImage",
                                 ""}; // the rebuild made it afresh
    sdlfe::UiModel m = launcher.model();
    EXPECT_EQ(m.variant, "ask");
    EXPECT_EQ(m.title, "UNINSTALL FERROLANCE 1 VIDAROD?");
    ASSERT_EQ(m.lines.size(), 2u);
    EXPECT_EQ(m.lines[0].text, "Moves /apps/Ferro1.AppImage to the trash");
    EXPECT_EQ(m.lines[1].text, "Your pilots, saves, settings and mods stay.");
    EXPECT_EQ(m.lines[1].kind, "dim");
    launcher.uninstall_linked = false;
    EXPECT_EQ(launcher.model().lines[0].text, "Removes /games/fl1r");

    launcher.uninstall_confirm = false;
    launcher.page_tab = true;
    launcher.status_line = words(200);
    launcher.rebuild_items();
    // The WHAT'S NEW tab has one page note, which is logged as the text shown without a
    // connection.
    std::string log = output_of([&] { m = launcher.model(); });
    EXPECT_EQ(m.variant, "notes");
    EXPECT_EQ(lines_at(m.status, 460), 1);
    EXPECT_EQ(m.page_notes.size(), 1u);
    EXPECT_NE(log.find("fl3: launcher: whats new: text: Notes need a connection.\n"), std::string::npos);
    EXPECT_EQ(output_of([&] { (void)launcher.model(); }), "") << "the same lines and cut are logged once";
    launcher.page_tab = false;
    // Without the tab, the page leaves the status three lines at 460 px rather than one.
    EXPECT_EQ(lines_at(launcher.model().status, 460), 3);
}

TEST_F(ScreensTest, notes_model_carries_the_layout)
{
    launcher.screen = sdlfe::screen_notes;
    launcher.notes_lines = {"A note.", "Another note."};
    sdlfe::UiModel m = launcher.model();
    EXPECT_EQ(m.notes, launcher.notes_lines);
    EXPECT_EQ(m.notes_size, 14);
    EXPECT_EQ(m.notes_width, 470);
    EXPECT_EQ(m.notes_gap, 14);
    EXPECT_EQ(m.notes_line, 20);
    // Notes reaching into the buttons leave the status line what is left above them.
    launcher.notes_lines = V(20, words(100));
    launcher.status_line = words(200);
    m = launcher.model();
    // Twenty long notes do not fit, so the model drops to size 11 and the status keeps a single
    // line.
    EXPECT_EQ(m.notes_size, 11);
    EXPECT_EQ(lines_at(m.status, 480 * 24 / 25), 1);
}

TEST_F(ScreensTest, job_line_of_a_card)
{
    // With no job, the line is the default words; a fraction adds the rounded percent after a
    // middle dot, 0.426 giving 43%.
    EXPECT_EQ(launcher.job_line(), "Getting its game files");
    launcher.work = std::make_unique<sdlfe::Work>();
    launcher.work->progress.fraction = 0.426;
    EXPECT_EQ(launcher.job_line(), "Getting its game files \xC2\xB7 43%");
    // A stage replaces the default words, and a fraction of exactly 0 shows no percent; 0.004
    // still shows, as 0%.
    launcher.work->progress = {"Checking the download", 0, ""};
    EXPECT_EQ(launcher.job_line(), "Checking the download");
    launcher.work->progress = {"", 0.004, ""};
    EXPECT_EQ(launcher.job_line(), "Getting its game files \xC2\xB7 0%");

    // On its card, the job line takes the first line's place.
    launcher.options.fl1r_program = "/g/fl1r/Ferro1.exe";
    launcher.files_on_card = true;
    launcher.original_game = 3;
    launcher.work->kind = sdlfe::job_original_files;
    launcher.work->progress = {"Downloading", 0.5, ""};
    // files_on_card, original_game 3 and a job_original_files Work put the job on that game's
    // card, whose index job_card holds.
    launcher.rebuild_items();
    const sdlfe::UiModel m = launcher.model();
    EXPECT_EQ(m.panels[static_cast<size_t>(launcher.job_card)].lines[0].text, "Downloading \xC2\xB7 50%");
}

} // namespace

// The GAME FILES paragraph of the main game and the expansion ends with the promise that the
// player's disc and copies are left alone; at the width of a condensed bold face (7 px a byte) it
// takes four lines and none of it is cut.
TEST_F(ScreensTest, the_game_files_paragraph_keeps_its_last_sentence)
{
    // Seven pixels a byte, so a 460 px line holds 65 bytes.
    fl3test::measure_per_byte(launcher.ui, 7);
    for (int game : {0, 1}) {
        SCOPED_TRACE(game);
        // files_game together with own_files_screen and screen_find selects that game's GAME FILES
        // paragraph.
        launcher.files_game = game;
        launcher.own_files_screen = true;
        launcher.screen = sdlfe::screen_find;
        launcher.rebuild_items();
        sdlfe::UiModel m = launcher.model();
        EXPECT_TRUE(ends_with(m.words, "left untouched.")) << m.words;
        EXPECT_EQ(lines_at(m.words, 460 / 7), 4);
    }
}
