// The pieces of starting and watching a game that stand on their own: the command lines, the
// ready file and its companion, the log tail, the AppImage test and the words of an exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "games/inside_appimage.h"
#include "operations/game_exit.h"
#include "operations/log_tail.h"
#include "operations/ready_file.h"
#include "operations/start_arguments.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using Line = std::vector<std::string>;

// The first case, with setup_driven false, shows the order main_game_start_line builds: the
// program, then the bare main folder, then main_args as given, then the ready-file pair, and last
// the --other-write-dir and --other-install pairs naming the expansion's write folder and install
// folder.
TEST(StartLine, the_main_game_and_the_expansion_are_told_what_their_setup_does_not_know)
{
    sdlfe::StartPlaces places;
    places.program = "/g/fl3.exe";
    places.main_found = true;
    places.main_folder = "/g";
    places.expansion_folder = "/jf";
    places.expansion_write_dir = "/w/jf";
    places.write_dir = "/w";
    places.main_args = {"--write-dir", "/w", "--windowed"};
    // The main game's line takes main_args and ignores passed_args, while the expansion's line
    // further down takes passed_args, so --windowed shows up exactly once in each expected line.
    places.passed_args = {"--windowed"};
    places.ready_file = "/t/fl3-ready-5";

    // An older main game gets its folder as a bare argument; one that drives its setup does not.
    EXPECT_EQ(sdlfe::main_game_start_line(places),
              (Line{"/g/fl3.exe", "/g", "--write-dir", "/w", "--windowed", "--ready-file", "/t/fl3-ready-5",
                    "--other-write-dir", "/w/jf", "--other-install", "/jf"}));
    // Two things change at once here: setup_driven removes the bare folder, and with
    // expansion_write_dir cleared the expected line stops at the ready-file pair and has no
    // companion pairs.
    places.setup_driven = true;
    places.expansion_write_dir.clear();
    EXPECT_EQ(sdlfe::main_game_start_line(places),
              (Line{"/g/fl3.exe", "--write-dir", "/w", "--windowed", "--ready-file", "/t/fl3-ready-5"}));

    places.program = "/jf/fl3jf.exe";
    places.setup_driven = false;
    // An expansion that is not setup-driven gets an --install pair with its own folder and
    // --no-launcher. It gets no --write-dir. Its companion pairs point back at the main game's
    // write folder and main folder.
    EXPECT_EQ(sdlfe::expansion_start_line(places),
              (Line{"/jf/fl3jf.exe", "--install", "/jf", "--no-launcher", "--windowed", "--ready-file",
                    "/t/fl3-ready-5", "--other-write-dir", "/w", "--other-install", "/g"}));
    // Its own write folder when it has one; no pair for a main game without a record.
    places.setup_driven = true;
    // Once setup-driven, --install is replaced by --write-dir with the expansion's own write
    // folder. Because main_found is false, the --other pairs are left out.
    places.expansion_write_dir = "/w/jf";
    places.main_found = false;
    EXPECT_EQ(sdlfe::expansion_start_line(places), (Line{"/jf/fl3jf.exe", "--no-launcher", "--write-dir", "/w/jf",
                                                         "--windowed", "--ready-file", "/t/fl3-ready-5"}));
}

TEST(StartLine, the_remake_gets_its_with_pairs_or_the_three_folders_even_when_empty)
{
    sdlfe::RemakePlaces places;
    places.program = "/r/fl1.exe";
    places.with = {"--with", "ferro3=/g"};
    places.main_folder = "/g";
    places.passed_args = {"--nosound"};
    // The three folder pairs stay in the line even when two of their values are empty strings, so
    // each flag is still followed by its value.
    EXPECT_EQ(sdlfe::remake_start_line(places), (Line{"/r/fl1.exe", "--install", "", "--fl3-install", "/g",
                                                      "--fl1-game", "", "--no-launcher", "--nosound"}));
    places.drives_setup = true;
    // With drives_setup set, the with pair replaces all three folder pairs, and --no-launcher and
    // the passed args follow it.
    EXPECT_EQ(sdlfe::remake_start_line(places),
              (Line{"/r/fl1.exe", "--with", "ferro3=/g", "--no-launcher", "--nosound"}));
    // command_line_text joins the parts with single spaces and adds no quoting. The empty part
    // therefore gives a double space, and the path with a space stays unquoted.
    EXPECT_EQ(sdlfe::command_line_text({"/a b/x", "", "--y"}), "/a b/x  --y");
}

TEST(ReadyFile, lies_in_the_private_root_and_is_read_without_following_links)
{
    fl3test::TempDir temp;
    fl3test::ScopedTmpdir tmpdir(temp.str());
    const std::string ready = sdlfe::ready_file_path(1234);
    // The expected root is the temp folder plus "fl3-" and the real user id, so each user gets a
    // separate folder.
    const fs::path root = temp / ("fl3-" + std::to_string(getuid()));
    EXPECT_EQ(ready, (root / "fl3-ready-1234").generic_string());
    struct stat info {};
    // lstat inspects the root entry itself rather than anything a link might point to, and the
    // test requires the call to succeed.
    ASSERT_EQ(lstat(root.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "others must not be able to place a ready file";
    // The process id is part of the name, so ids 1234 and 1235 give different paths.
    EXPECT_NE(sdlfe::ready_file_path(1235), ready);

    // Before anything is written, ready_file_seen is false and the status line is empty.
    EXPECT_FALSE(sdlfe::ready_file_seen(ready));
    EXPECT_EQ(sdlfe::ready_status_line(ready), "");
    // The companion is the ready path plus ".status". Only its first line is returned, with the
    // trailing \r removed.
    fl3test::write_file(ready + ".status", "Loading the maps\r\nsecond line\n");
    EXPECT_EQ(sdlfe::ready_status_line(ready), "Loading the maps");

    // A link in the companion's place is not read through.
    fl3test::write_file(temp / "secret", "not for the status line\n");
    fs::remove(ready + ".status");
    fs::create_symlink(temp / "secret", ready + ".status");
    // When a symlink sits in the companion's place, the status line comes back empty, even though
    // the link's target has readable text.
    EXPECT_EQ(sdlfe::ready_status_line(ready), "");

    // Any entry at the ready path counts as the first frame, a dangling link too.
    fs::create_symlink(temp / "nowhere", ready);
    EXPECT_TRUE(sdlfe::ready_file_seen(ready));
    sdlfe::remove_ready_files(ready);
    // symlink_status checks for the links themselves, since following them would find nothing for
    // the dangling link.
    EXPECT_FALSE(fs::exists(fs::symlink_status(ready)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(ready + ".status")));
    EXPECT_TRUE(fs::exists(temp / "secret")) << "removing a link must leave its target alone";
}

TEST(LogTail, gives_the_last_non_blank_lines_and_drops_a_line_cut_by_the_64_kib_window)
{
    fl3test::TempDir temp;
    const fs::path log = temp / "fl3.log";
    // Each call overwrites the same log file with the given bytes and then reads up to count lines
    // back.
    auto tail = [&](const std::string& bytes, unsigned count) {
        fl3test::write_file(log, bytes);
        return sdlfe::read_log_tail(log.string(), count);
    };
    // Blank lines and whitespace-only lines are skipped, trailing spaces, tabs and \r are trimmed,
    // and a last line without a newline is still returned.
    EXPECT_EQ(tail("one\n\n  \ntwo \t\r\nthree", 5), (Line{"one", "two", "three"}));
    // Trailing blank lines do not use up the count, so a count of 2 still gives the last two lines
    // that have text.
    EXPECT_EQ(tail("one\ntwo\nthree\n\n\n", 2), (Line{"two", "three"}));
    // An empty file and a missing file both give an empty list rather than an error.
    EXPECT_EQ(tail("", 3), Line{});
    EXPECT_EQ(sdlfe::read_log_tail((temp / "missing").string(), 3), Line{});

    // Exactly 64 KiB: the whole file was read, so its first line stays.
    const std::string first = "first line\n";
    // The sizes add up to exactly 65536 bytes: 11 for "first line\n", then 65520 x's, then 5 for
    // "\nend\n".
    const std::string rest(65536 - first.size() - 5, 'x');
    EXPECT_EQ(tail(first + rest + "\nend\n", 3), (Line{"first line", rest, "end"}));
    // One byte more: the window begins inside the first line, which is dropped.
    EXPECT_EQ(tail("a" + first + rest + "\nend\n", 3), (Line{rest, "end"}));
}

TEST(InsideAppImage, reads_the_running_images_variables_as_a_plain_prefix)
{
    // Both variables start unset, and each row then sets or unsets them through these guards.
    fl3test::ScopedEnv image("APPIMAGE", std::nullopt);
    fl3test::ScopedEnv folder("APPDIR", std::nullopt);
    struct Row {
        std::optional<std::string> appimage;
        std::optional<std::string> appdir;
        std::string program;
        bool inside;
    };
    // Without APPIMAGE the answer is false, even for a program under APPDIR. With APPIMAGE set and
    // APPDIR unset or empty, any program counts as inside. Otherwise APPDIR must be a plain string
    // prefix of the program path, so "/tmp/.mount_xy/fl3.exe" matches and "/tmp/.mount" does not.
    const Row rows[] = {
        {std::nullopt, "/tmp/.mount_x", "/tmp/.mount_x/fl3.exe", false},
        {"/a/L.AppImage", std::nullopt, "/anywhere/fl3.exe", true},
        {"/a/L.AppImage", "", "/anywhere/fl3.exe", true},
        {"/a/L.AppImage", "/tmp/.mount_x", "/tmp/.mount_x/fl3.exe", true},
        {"/a/L.AppImage", "/tmp/.mount_x", "/tmp/.mount_xy/fl3.exe", true},
        {"/a/L.AppImage", "/tmp/.mount_x", "/tmp/.mount", false},
        {"/a/L.AppImage", "/tmp/.mount_x", "/home/fl3.exe", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.program);
        image.set(row.appimage);
        folder.set(row.appdir);
        EXPECT_EQ(sdlfe::games::inside_appimage(row.program), row.inside);
    }
}

TEST(GameExit, status_lines_by_slot_kind_exit_code_and_detail)
{
    // 201 characters is one more than the 200 that cut_detail leaves untouched.
    const std::string long_detail(201, 'd');
    struct Row {
        const char* label;
        sdlfe::GameExit exit;
        std::string detail;
        bool early;
        std::string text;
        bool good;
    };
    // The last two GameExit values follow the row labels: a quiet game, and whether the first
    // frame was seen. A zero code before the first frame gives no text at all. A nonzero code
    // counts as early before the first frame, or, for a quiet game, before 10 seconds: 9.9 counts,
    // 10 does not. Only early failures quote the detail. Otherwise the text points to fl3.log, or
    // to "its log" for a quiet game.
    const Row rows[] = {
        {"closed after its first frame", {"Ferrolance 3", 0, 30, false, true}, "", false, "Ferrolance 3 closed.", true},
        {"closed before its first frame", {"Ferrolance 3", 0, 3, false, false}, "", false, "", true},
        {"error before the first frame, the log quoted",
         {"Ferrolance 3", 1, 3, false, false},
         "No GPU",
         true,
         "Ferrolance 3 stopped at its start: No GPU",
         false},
        {"error before the first frame, no log",
         {"Ferrolance 3", 1, 3, false, false},
         "",
         true,
         "Ferrolance 3 closed with an error: see fl3.log.",
         false},
        {"crash after its first frame",
         {"Jackal's Fen", -11, 60, false, true},
         "",
         false,
         "Jackal's Fen stopped unexpectedly: see fl3.log.",
         false},
        {"quiet game, error at 9.9 s",
         {"Kindling", 1, 9.9, true, true},
         "bad data",
         true,
         "Kindling stopped at its start: bad data",
         false},
        {"quiet game, error at 10 s",
         {"Kindling", 1, 10, true, true},
         "bad data",
         false,
         "Kindling closed with an error: see its log.",
         false},
        {"quiet game, code 93 is an error too",
         {"Kindling", 93, 20, true, true},
         "",
         false,
         "Kindling closed with an error: see its log.",
         false},
        {"quiet game closed", {"Kindling", 0, 2, true, true}, "", false, "Kindling closed.", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(sdlfe::early_failure(row.exit), row.early);
        const sdlfe::StatusLineText line = sdlfe::exit_status_line(row.exit, row.detail);
        EXPECT_EQ(line.text, row.text);
        EXPECT_EQ(line.good, row.good);
    }
    EXPECT_EQ(sdlfe::cut_detail(std::string(200, 'd')), std::string(200, 'd'));
    // A detail that is too long is cut to 197 characters plus "...", which brings it back to 200.
    EXPECT_EQ(sdlfe::cut_detail(long_detail), std::string(197, 'd') + "...");
}
