/*
 * Tests the data-folder helpers on real temporary folders. read_pointer reads the first line of a
 * pointer file in the usual folder and checks the folder that line names. check_folder requires
 * the marker file and a successful write probe, which must never disturb an existing file or link.
 * is_not_data and holds_data decide which top-level names count as the player's data.
 * older_family_folder maps a path under the family folder to the older location beside it. Each
 * problem text embeds the game name from game().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "datafolder/data_folder.h"
#include "platform/write_probe.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;
using namespace qxkit::data_folder;

namespace {

// One game description shared by every test; the problem strings below embed its display name.
Game game() { return Game{"Ferrolance 3", {"fl3.cfg"}, false, {}, "fl3: "}; }

// Counts top-level entries; the tests use it to show that a write probe left nothing behind.
std::size_t entries_in(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

// Only the pointer's first line counts, with trailing blanks and the carriage return cut and
// leading blanks kept. A blank first line falls back to the usual folder with present false. A
// named folder is checked, and its problem text says whether it is missing or lacks the marker.
TEST(DataFolder, a_pointer_names_the_data_folder_and_its_problems)
{
    fl3test::TempDir dir;
    const std::string usual = dir.str() + "/usual";
    const std::string data = dir.str() + "/data";
    fs::create_directories(usual);
    fs::create_directories(data);
    // Only data holds the marker, so the row pointing back at usual must report the missing
    // marker.
    fl3test::write_file(fs::path(data) / marker_name, marker_text(game()));
    const struct {
        const char* label;
        std::string pointer; // empty: no pointer file
        std::string path;
        bool present;
        std::string problem;
    } rows[] = {
        {"no pointer", "", usual, false, ""},
        {"a blank first line", "   \r\nignored\n", usual, false, ""},
        {"trailing space and CR are cut", data + " \r\nsecond line\n", data, true, ""},
        {"leading blanks stay", " " + data + "\n", " " + data, true,
         "Your Ferrolance 3 data folder is not there:  " + data + "\n\nIf it is on another drive, connect that drive."},
        {"a folder without the marker", usual + "\n", usual, true,
         "This folder is not your Ferrolance 3 data folder (it has no fl3-data-folder.txt): " + usual +
             "\n\nIf it is on another drive, that drive may not be connected."},
        {"a missing folder", dir.str() + "/gone\n", dir.str() + "/gone", true,
         "Your Ferrolance 3 data folder is not there: " + dir.str() +
             "/gone\n\nIf it is on another drive, connect that drive."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // The pointer is removed before each row so a row with no pointer text really has no
        // pointer file.
        fs::remove(fs::path(usual) / pointer_name);
        if (!row.pointer.empty())
            fl3test::write_file(fs::path(usual) / pointer_name, row.pointer);
        Pointer pointer = read_pointer(usual, game());
        EXPECT_EQ(pointer.path, row.path);
        EXPECT_EQ(pointer.present, row.present);
        EXPECT_EQ(pointer.problem, row.problem);
    }
    // Rows pointing at data ran the write probe there; afterwards only the marker may remain.
    EXPECT_EQ(entries_in(data), 1u) << "the write probe is removed";
}

TEST(DataFolder, the_pointer_text_goes_through_the_games_conversion)
{
    fl3test::TempDir dir;
    Game converting = game();
    // legacy_text maps the pointer text before it is used as a path, so "OLD" resolves to dir even
    // though it is not a path.
    converting.legacy_text = [&](const std::string& text) { return text == "OLD" ? dir.str() : text; };
    fl3test::write_file(dir / pointer_name, "OLD\n");
    fl3test::write_file(dir / marker_name, "");
    Pointer pointer = read_pointer(dir.str(), converting);
    EXPECT_EQ(pointer.path, dir.str());
    EXPECT_EQ(pointer.problem, "");
}

// A file already at the probe's name is left as it was, and the check still reports no problem:
// two entries, marker and file.
TEST(DataFolder, the_write_probe_never_touches_a_file_that_was_there)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / marker_name, "");
    fl3test::write_file(dir / probe_name, "the player's own file");
    EXPECT_EQ(check_folder(dir.str(), game()), "");
    EXPECT_EQ(fl3test::read_file(dir / probe_name), "the player's own file");
    EXPECT_EQ(entries_in(dir.path()), 2u);

    // A link planted under the probe's name is neither followed nor removed.
    fs::remove(dir / probe_name);
    fl3test::write_file(dir / "target", "keep");
    // probe_write still succeeds, the link's target keeps its text, and the link stays: three
    // entries, marker, target and link.
    fs::create_symlink(dir / "target", dir / probe_name);
    EXPECT_TRUE(qxkit::probe_write(dir.str(), probe_name, "xxxx"));
    EXPECT_EQ(fl3test::read_file(dir / "target"), "keep");
    EXPECT_TRUE(fs::is_symlink(dir / probe_name));
    EXPECT_EQ(entries_in(dir.path()), 3u);
}

TEST(DataFolder, a_folder_that_cannot_be_written_is_refused_and_keeps_no_probe)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / marker_name, "");
    // Given a file path instead of a folder, the probe cannot write and returns false.
    EXPECT_FALSE(qxkit::probe_write((dir / marker_name).string(), probe_name, "x")) << "no folder there";
    // The folder is made read and enter only for its owner. Permissions are restored before the
    // checks so the temporary folder can still be cleaned up.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    std::string problem = fl3test::as_unprivileged(dir.path(), [&] { return check_folder(dir.str(), game()); });
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(problem, "Your Ferrolance 3 data folder cannot be written (read-only or full): " + dir.str());
    EXPECT_FALSE(fs::exists(dir / probe_name));
}

// Matching is exact and case-sensitive for the launcher's own names but not for system clutter
// such as THUMBS.DB. Logs match by a lowercase ".log" ending, which ".log" alone has but
// "game.LOG" does not.
TEST(DataFolder, names_that_are_not_the_players_data)
{
    const struct {
        const char* name;
        bool not_data;
    } rows[] = {
        {"fl3-data-copying.txt", true},
        {"fl3-data-folder.txt", true},
        {"data-folder.txt", true},
        {"FL3-DATA-FOLDER.TXT", false},
        {"fl3launcher.log", true},
        {"game.LOG", false},
        {".DS_Store", true},
        {"THUMBS.DB", true},
        {"Desktop.ini", true},
        {"fl3.cfg", false},
        {"log", false},
        {".log", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(is_not_data(row.name), row.not_data) << row.name;
}

// A missing folder counts as holding data, while an empty one or one with only non-data names does
// not. Any subfolder, even an empty one, counts, and so does a name that is not valid text.
TEST(DataFolder, holds_data_looks_at_the_top_level_names)
{
    fl3test::TempDir dir;
    EXPECT_TRUE(holds_data(dir.str() + "/missing"));
    EXPECT_FALSE(holds_data(dir.str()));
    fl3test::write_file(dir / "desktop.ini", "");
    fl3test::write_file(dir / "old.log", "");
    EXPECT_FALSE(holds_data(dir.str()));
    fs::create_directory(dir / "empty");
    EXPECT_TRUE(holds_data(dir.str()));
    fs::remove(dir / "empty");
    fl3test::write_file(dir / "bad-\xff.log", "");
    EXPECT_TRUE(holds_data(dir.str())) << "a name that is not text counts as data";
}

// Only an exact, case-sensitive family folder name as the parent is swapped for the older name.
// Trailing slashes are dropped, and any other path gives empty text.
TEST(DataFolder, the_older_location_lies_beside_the_ironmark_folder)
{
    EXPECT_EQ(qxkit::older_family_folder("/home/p/.local/share/Ironmark/Ferrolance 3"),
              "/home/p/.local/share/Pellucid/Ferrolance 3");
    EXPECT_EQ(qxkit::older_family_folder("/home/p/.local/share/Ironmark/Jackal's Fen//"),
              "/home/p/.local/share/Pellucid/Jackal's Fen");
    EXPECT_EQ(qxkit::older_family_folder("/home/p/.local/share/ironmark/Ferrolance 3"), "");
    EXPECT_EQ(qxkit::older_family_folder("/data/Ferrolance 3"), "");
    EXPECT_EQ(qxkit::older_family_folder("/"), "");
    EXPECT_EQ(qxkit::older_family_folder(""), "");
}
