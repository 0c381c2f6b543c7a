/*
 * Tests the notes-screen layout helpers under a measure of one pixel per byte, so every width
 * follows a string's size. layout_notes chooses a font size, line width and gap for the notes and
 * places the status line and the disc button. It also reports whether everything fits above the OK
 * button at 384. The other helpers checksum the once-notes, shorten a long music folder inside a
 * note and build the "Using ..." lines.
 */
#include "screens/notes_layout.h"

#include <gtest/gtest.h>

#include "support/fixed_measure.h"

namespace {

// n words of "abcd" joined by spaces: 5 n - 1 bytes.
std::string words(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += i == 0 ? "abcd" : " abcd";
    return text;
}

TEST(NotesLayout, tries_wider_then_smaller_until_the_notes_fit)
{
    sdlfe::LauncherUi ui;
    fl3test::measure_per_byte(ui); // one pixel per byte, lines of size + 6 px
    const sdlfe::Text title{&ui, false};
    const std::string long_word(300, 'x');
    // Each row gives the notes, the status text and the disc button, with the size, width, gap and
    // positions expected; disc_y is -1 in every row without the disc button.
    const struct {
        const char* label;
        std::vector<std::string> notes;
        std::string status;
        bool disc;
        int size, width, gap, status_y, disc_y;
        bool fits;
    } rows[] = {
        {"nothing", {}, "", false, 14, 470, 14, 148, -1, true},
        // With ADD FROM MY DISC one status line is reserved and the notes start at 170.
        {"disc, empty status", {"ten bytes!"}, "", true, 14, 470, 14, 190, 318, true},
        // Six notes of two lines at 470 px end at 472; of one line at 600 px at 352.
        {"wider", std::vector<std::string>(6, words(100)), "", false, 14, 600, 14, 352, -1, true},
        // Three long words wrap into three status lines of 19 px: 170 + 34 - 14 + 57 = 247 fits.
        {"three-line status",
         {"ten bytes!"},
         long_word + " " + long_word + " " + long_word,
         false,
         14,
         470,
         14,
         190,
         -1,
         true},
        {"never fits", std::vector<std::string>(20, words(100)), "", false, 11, 700, 7, 162 + 20 * 24 - 7, -1, false},
    };
    // Every row uses the same title text; ok_y is 384 whatever the notes are.
    for (const auto& row : rows) {
        const sdlfe::NotesLayout layout = sdlfe::layout_notes(title, row.notes, row.status, row.disc);
        EXPECT_EQ(layout.size, row.size) << row.label;
        EXPECT_EQ(layout.width, row.width) << row.label;
        EXPECT_EQ(layout.gap, row.gap) << row.label;
        EXPECT_EQ(layout.status_y, row.status_y) << row.label;
        EXPECT_EQ(layout.disc_y, row.disc_y) << row.label;
        EXPECT_EQ(layout.ok_y, 384) << row.label;
        EXPECT_EQ(layout.fits, row.fits) << row.label;
    }
}

TEST(NotesLayout, three_status_lines_push_the_notes_into_the_buttons)
{
    sdlfe::LauncherUi ui;
    fl3test::measure_per_byte(ui);
    const sdlfe::Text title{&ui, false};
    // 170 + 150 - 14 = 306 with one status line (19 px) ends at 325 > 312 with the disc button.
    const std::vector<std::string> notes(5, "ten bytes!");
    // Five one-line notes with no status and no disc button fit.
    EXPECT_TRUE(sdlfe::layout_notes(title, notes, "", false).fits);
    const std::string word(300, 'x');
    // Three 300-byte words are each wider than a line, so the status wraps to three lines; with
    // the disc button as well, the layout fails and reports size 11, as the never-fitting row
    // does.
    const sdlfe::NotesLayout layout = sdlfe::layout_notes(title, notes, word + " " + word + " " + word, true);
    EXPECT_FALSE(layout.fits);
    EXPECT_EQ(layout.size, 11);
}

TEST(NotesLayout, checksum_of_the_once_notes)
{
    // The checksum is eight hexadecimal digits, and an empty list gives eight zeros.
    EXPECT_EQ(sdlfe::notes_checksum({"abc"}), "959c7752");
    EXPECT_EQ(sdlfe::notes_checksum({}), "00000000");
}

TEST(NotesLayout, music_folder_shortened_once_and_only_when_too_wide)
{
    sdlfe::LauncherUi ui;
    fl3test::measure_per_byte(ui);
    const sdlfe::Text title{&ui, false};
    const std::string path = "/home/pilot/" + std::string(500, 'm') + "/music";
    const std::string note = "Put music into " + path + " or " + path;
    const std::string shortened = sdlfe::shorten_music_folder(title, note, path);
    EXPECT_EQ(shortened.substr(0, 15), "Put music into ");
    // Only the first copy of the path is shortened: a 15-byte prefix, 440 bytes of shortened path,
    // 4 bytes of " or ", then the second path whole.
    EXPECT_EQ(shortened.size(), 15 + 440 + 4 + path.size());
    EXPECT_NE(shortened.find("..."), std::string::npos);
    // A path that already fits is left as it is, and a note without the path comes back unchanged.
    EXPECT_EQ(sdlfe::shorten_music_folder(title, "Put music into /m/music", "/m/music"), "Put music into /m/music");
    EXPECT_EQ(sdlfe::shorten_music_folder(title, "short", path), "short");
}

TEST(NotesLayout, use_lines_say_what_the_copy_lacks)
{
    // For the expansion, the first flag adds "No music" and the second "low-quality sounds"; with
    // both set they share one sentence, joined by a comma.
    EXPECT_EQ(sdlfe::expansion_use_text("/j", false, false), "Using Jackal's Fen at /j");
    EXPECT_EQ(sdlfe::expansion_use_text("/j", true, true), "Using Jackal's Fen at /j. No music, low-quality sounds.");
    EXPECT_EQ(sdlfe::expansion_use_text("/j", false, true), "Using Jackal's Fen at /j. Low-quality sounds.");
    // For the main game, the first flag is music and the second movies; with both set the sentence
    // reads "No movies or music".
    EXPECT_EQ(sdlfe::main_game_use_text("1.2", "/f", true, false), "Using Ferrolance 3 1.2 at /f. No music.");
    EXPECT_EQ(sdlfe::main_game_use_text("1.2", "/f", true, true), "Using Ferrolance 3 1.2 at /f. No movies or music.");
    EXPECT_EQ(sdlfe::main_game_use_text("1.2", "/f", false, false), "Using Ferrolance 3 1.2 at /f");
}

} // namespace
