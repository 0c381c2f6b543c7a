// The launcher run as a black box: its options, exit codes, log and crash paths, write folder,
// portable mode and data-folder choice, compared with the exact texts the program promises.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <unistd.h>

#include "app/command_line.h"
#include "support/launcher_sandbox.h"
#include "support/virtual_display.h"

namespace fs = std::filesystem;
using fl3test::LauncherSandbox;
using fl3test::Ran;

namespace {

// The exact text --version prints on standard output; start_line begins with the same words.
const std::string version_line = "fl3launcher (Ferrolance 3 rebuild) v2.4.1\n";
const std::string no_game_line = "fl3launcher: no fl3 beside this program: FERROLANCE 3 cannot start\n";

std::string start_line(const fs::path& write_dir)
{
    // The first line of the entry's own log, e.g. "..., write dir <box root>/wd\n" for a run made
    // through logged_run.
    return "fl3launcher (Ferrolance 3 rebuild) v2.4.1, write dir " + write_dir.string() + "\n";
}

// Every file under a folder, so a test can say that a run wrote nothing.
std::vector<std::string> files_under(const fs::path& folder)
{
    std::vector<std::string> files;
    // Only files are listed, as paths relative to the folder, so empty folders left behind do not
    // show here.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files.push_back(fs::relative(entry.path(), folder).string());
    return files;
}

// What the launcher wrote without the lines of the catalog choice and of the launcher's own run
// (its start-up, screens and frames), whose own tests read them: what is left is the entry's.
std::string entry_lines(const std::string& text)
{
    // Static, so the pattern is built once. regex_match must cover a whole line, so a line is
    // dropped only when it belongs entirely to one of these prefixes.
    static const std::regex theirs(
        "fl3: launcher: (catalog|sources): .*|"
        "fl3: launcher: (games|counts|work|work stage|job|original|ui|note|mouse|dropped): .*|"
        "fl3: launcher: (font|small lines' font|programs:|art|screen|header|hover|pressed|entry|card|section|footer) "
        ".*|"
        "fl3: launcher: (first frame|[0-9]+ frames|paced by|Ferrolance 1 at|no window|its "
        "screens|the menu's sounds|the picker).*|"
        "fl3: launcher: (update check|catalog at|offline|online again|UPDATE AVAILABLE).*|"
        "fl3: launcher: (no Ferrolance 3|no Jackal's Fen|Ferrolance 3 at|Jackal's Fen|the game files at).*");
    std::string kept;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // end is one past the line's '\n', or the text's end for a last line without one: "a\nb"
        // splits into "a\n" and "b".
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        // line is never empty here because start < size. Its '\n' is cut before matching, since
        // '.' in the pattern does not match a line end. Kept lines keep their '\n'.
        if (!std::regex_match(line.substr(0, line.size() - (line.back() == '\n' ? 1 : 0)), theirs))
            kept += line;
        start = end;
    }
    return kept;
}

std::string launch_log(const fs::path& write_dir)
{
    return entry_lines(fl3test::read_file(write_dir / "fl3launcher.log"));
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Most runs name their own write folder, "wd" in the sandbox, and are judged by its log.
fs::path write_dir_of(const LauncherSandbox& box) { return box.root() / "wd"; }

std::string logged_run(const LauncherSandbox& box, std::vector<std::string> args = {})
{
    // Puts --write-dir first, so every such run logs under the box's "wd" folder; an EXPECT rather
    // than an ASSERT still returns the log when the exit code is wrong.
    args.insert(args.begin(), {"--write-dir", write_dir_of(box).string()});
    Ran ran = box.run(args);
    EXPECT_EQ(ran.exit_code, 0) << ran.err;
    return launch_log(write_dir_of(box));
}

} // namespace

TEST(Entry, version_is_printed_and_nothing_else_happens)
{
    LauncherSandbox box;
    // "--version" wins over an unknown option that follows it. Test 186 shows "--bogus" before it
    // gives the usage instead, so the first argument that decides the run is the one that counts.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, std::vector<std::string>{"--version", "--bogus"},
          std::vector<std::string>{"--nosound", "--version"}}) {
        Ran ran = box.run(args);
        EXPECT_EQ(ran.exit_code, 0);
        EXPECT_EQ(ran.out, version_line);
        EXPECT_EQ(ran.err, "");
    }
    // Printing the version creates no file anywhere in the sandbox.
    EXPECT_TRUE(files_under(box.root()).empty());
}

TEST(Entry, an_argument_that_is_not_an_option_prints_the_usage_and_ends_with_2)
{
    LauncherSandbox box;
    // Each row has a bad first argument, an empty one, "--crash-box" with other than one text or
    // not first, or an extra word after "--window WxH".
    const std::vector<std::string> rows[] = {
        {"--bogus"},
        {"--bogus", "--version"},
        {"-h"},
        {""},
        {"--crash-box"},
        {"--crash-box", "text", "more"},
        {"--nosound", "--crash-box", "text"},
        {"--window", "800x600", "extra"},
    };
    // Written out here rather than taken from the program, so that a change to the text shows.
    const std::string usage =
        "usage: fl3launcher [--version] [--write-dir DIR] [--windowed | --window WxH] [--nosound] [--hidden] "
        "[--no-import]\n"
        "    [--launcher-shot FILE [--launcher-screen main|setup|work|notes|found]] [--launcher-play] "
        "[--launcher-fl1]\n"
        "    [--after-update]\n";
    // Pins the literal's length, so an edit to the expected text itself is caught as well.
    ASSERT_EQ(usage.size(), 245u);
    for (const auto& args : rows) {
        Ran ran = box.run(args);
        // args[0] labels the failure; for the row {""} it is empty.
        EXPECT_EQ(ran.exit_code, 2) << args[0];
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err, usage);
    }
    EXPECT_TRUE(files_under(box.root()).empty());
}

TEST(Entry, a_video_system_that_does_not_start_ends_with_1)
{
    LauncherSandbox box;
    // An unknown driver makes SDL_Init fail. The message after "SDL_Init: " is SDL's own, so only
    // a non-empty line is required, and no file is made before it.
    box.env["SDL_VIDEODRIVER"] = "no-such-driver";
    Ran ran = box.run({});
    EXPECT_EQ(ran.exit_code, 1);
    EXPECT_EQ(ran.out, "");
    EXPECT_TRUE(std::regex_match(ran.err, std::regex("fl3launcher: SDL_Init: [^\n]+\n"))) << ran.err;
    EXPECT_TRUE(files_under(box.root()).empty());
}

TEST(Entry, the_crash_box_mode_only_shows_its_text)
{
    LauncherSandbox box;
    // Crash box mode ends with 0 and makes no file in the sandbox; its standard error is not
    // checked.
    Ran ran = box.run({"--crash-box", "Something went wrong."});
    EXPECT_EQ(ran.exit_code, 0);
    EXPECT_EQ(ran.out, "");
    EXPECT_TRUE(files_under(box.root()).empty()) << "no log, no folders";
}

TEST(Entry, a_plain_start_logs_into_the_central_games_data_folder)
{
    LauncherSandbox box;
    Ran ran = box.run({});
    EXPECT_EQ(ran.exit_code, 0);
    EXPECT_EQ(ran.out, "") << "the log file takes standard output";
    EXPECT_EQ(ran.err, "");
    // With no --write-dir the log goes to the preference folder the sandbox gives for "Ferrolance
    // 3".
    const fs::path write_dir = box.preference_folder("Ferrolance 3");
    EXPECT_EQ(launch_log(write_dir), start_line(write_dir) + no_game_line);
    // Read raw because entry_lines drops the catalog line; it must be present all the same.
    EXPECT_TRUE(contains(fl3test::read_file(write_dir / "fl3launcher.log"),
                         "fl3: launcher: catalog: the built-in one (revision "))
        << "the run chooses its catalog before anything reads the game table";
    EXPECT_TRUE(fs::is_directory(box.preference_folder("Jackal's Fen"))) << "the expansion's folder is resolved too";
    // A first start has no earlier log to move.
    EXPECT_FALSE(fs::exists(write_dir / "fl3launcher.old.log"));
}

TEST(Entry, each_start_keeps_the_previous_log)
{
    LauncherSandbox box;
    const fs::path write_dir = write_dir_of(box);
    logged_run(box);
    // Replaces the first run's log with a known text, so the moved copy can be matched exactly.
    fl3test::write_file(write_dir / "fl3launcher.log", "the first run\n");
    EXPECT_EQ(logged_run(box, {"--after-update"}),
              start_line(write_dir) + "fl3: launcher: update: now v2.4.1, opened again by its Setup\n" + no_game_line);
    EXPECT_EQ(fl3test::read_file(write_dir / "fl3launcher.old.log"), "the first run\n");
}

TEST(Entry, a_log_that_cannot_be_moved_is_kept_above_with_a_note)
{
    LauncherSandbox box;
    const fs::path write_dir = write_dir_of(box);
    fl3test::write_file(write_dir / "fl3launcher.log", "the old run\n");
    // A folder in the old log's place cannot be replaced by a file.
    fl3test::write_file(write_dir / "fl3launcher.old.log" / "something", "");
    // The waits between the tries are counted by the log file's own test.
    std::string log = logged_run(box);
    EXPECT_EQ(log,
              "the old run\n\nfl3: the last start's log could not be moved to fl3launcher.old.log (error 21 after 5 "
              "tries): it is kept above, and this start's lines follow it\n" +
                  start_line(write_dir) + no_game_line);
}

TEST(Entry, a_launcher_started_again_says_whom_it_waited_for)
{
    LauncherSandbox box;
    // No process runs with this number, so the wait ends at once as "already gone".
    box.env["FL3_RESTARTED_FROM"] = "999999999";
    EXPECT_EQ(logged_run(box),
              "fl3: started again from process 999999999 (already gone, 0 ms); the last log moved at try 0\n" +
                  start_line(write_dir_of(box)) + no_game_line);
    // The first run left a log, so this one moves it at the first try.
    EXPECT_TRUE(contains(logged_run(box), "(already gone, 0 ms); the last log moved at try 1\n"));

    // The test itself is a process that outlives the wait.
    box.env["FL3_RESTARTED_FROM"] = std::to_string(getpid());
    std::string log = logged_run(box);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(log, found,
                                  std::regex("^fl3: started again from process " + std::to_string(getpid()) +
                                             " \\(waited for its end, ([0-9]+) ms\\); the last log moved at try 1\n")))
        << log;
    // The whole limit, however long a busy machine takes beyond it.
    EXPECT_GE(std::stol(found[1].str()), 2000) << log;
}

TEST(Entry, with_a_terminal_the_lines_show_there_and_in_the_log)
{
    LauncherSandbox box;
    const fs::path write_dir = write_dir_of(box);
    fl3test::write_file(write_dir / "fl3launcher.log", "the old run\n");
    // The second argument gives the run a terminal; the entry's lines then reach standard output
    // as well as the log, and the earlier log is still moved.
    Ran ran = box.run({"--write-dir", write_dir.string()}, true);
    EXPECT_EQ(ran.exit_code, 0);
    EXPECT_EQ(entry_lines(ran.out), start_line(write_dir) + no_game_line);
    EXPECT_EQ(launch_log(write_dir), start_line(write_dir) + no_game_line);
    EXPECT_EQ(fl3test::read_file(write_dir / "fl3launcher.old.log"), "the old run\n");
}

TEST(Entry, the_given_write_folder_loses_its_trailing_slashes)
{
    LauncherSandbox box;
    const fs::path write_dir = box.root() / "given";
    ASSERT_EQ(box.run({"--write-dir", write_dir.string() + "///"}).exit_code, 0);
    // start_line is built from the path without the slashes, so they must be gone from both the
    // log's name and its text.
    EXPECT_EQ(launch_log(write_dir), start_line(write_dir) + no_game_line);

    // "--write-dir" last on the line names no folder: the usual one is chosen.
    ASSERT_EQ(box.run({"--write-dir"}).exit_code, 0);
    EXPECT_TRUE(fs::exists(box.preference_folder("Ferrolance 3") / "fl3launcher.log"));
}

TEST(Entry, a_screenshot_run_writes_no_log_and_installs_no_crash_handler)
{
    LauncherSandbox box;
    const fs::path write_dir = write_dir_of(box);
    fl3test::write_file(write_dir / "fl3launcher.log", "the old run\n");
    // With the handlers installed this would end the run with 70; exit 0 shows the screenshot run
    // installs none.
    box.env["FL3_CRASH_TEST"] = "abort";
    Ran ran = box.run({"--write-dir", write_dir.string(), "--launcher-shot"});
    EXPECT_EQ(ran.exit_code, 0) << "the crash test needs the handlers";
    EXPECT_EQ(entry_lines(ran.out), start_line(write_dir) + no_game_line);
    // The old log is neither moved nor added to: the screenshot run's lines go only to standard
    // output.
    EXPECT_EQ(launch_log(write_dir), "the old run\n");
    EXPECT_FALSE(fs::exists(write_dir / "fl3launcher.old.log"));
}

TEST(Entry, the_crash_test_ends_with_70_and_leaves_its_line_in_the_log)
{
    LauncherSandbox box;
    const fs::path write_dir = write_dir_of(box);
    const struct {
        const char* value;
        const char* pattern;
    } rows[] = {
        {"abort", "fl3launcher: crashed: aborted\n"},
        {"1", "fl3launcher: crashed: exception 0xc0000005 at 0x[0-9a-f]+\n"},
    };
    for (const auto& row : rows) {
        // A hidden run, like a hands-off one, never waits for a click.
        for (const char* extra : {"--nosound", "--hidden"}) {
            SCOPED_TRACE(std::string(row.value) + " " + extra);
            box.env["FL3_CRASH_TEST"] = row.value;
            Ran ran = box.run({"--write-dir", write_dir.string(), extra});
            EXPECT_EQ(ran.exit_code, 70);
            // Not timing out shows no box waited for a click.
            EXPECT_FALSE(ran.timed_out);
            std::string log = launch_log(write_dir);
            ASSERT_EQ(log.substr(0, start_line(write_dir).size()), start_line(write_dir));
            // After the start line the log holds only the crash report, matched whole.
            EXPECT_TRUE(std::regex_match(log.substr(start_line(write_dir).size()), std::regex(row.pattern))) << log;
        }
    }
}

TEST(Entry, an_update_offer_from_outside_is_noted_and_not_passed_on)
{
    LauncherSandbox box;
    box.env["QX_UPDATE_AVAILABLE"] = "v9.0.0";
    // The offered version text itself does not appear in the log; only the variable's name is
    // noted.
    EXPECT_EQ(logged_run(box), start_line(write_dir_of(box)) +
                                   "fl3: launcher: QX_UPDATE_AVAILABLE from whatever started it not passed on\n" +
                                   no_game_line);
}

TEST(Entry, the_settings_files_are_read_and_their_warnings_logged)
{
    LauncherSandbox box;
    const fs::path write_dir = write_dir_of(box);
    // One known key and one unknown one: the unknown key is warned about and ignored, and "1 read"
    // counts only window_width.
    fl3test::write_file(write_dir / "launcher-settings.json", R"({"window_width": 1600, "frobnicate": 1})");
    // With FL3_GAME_BIN set, the expected log ends at the settings lines and has no no_game_line.
    box.env["FL3_GAME_BIN"] = "/nowhere/fl3.exe";
    const std::string file = (write_dir / "launcher-settings.json").string();
    EXPECT_EQ(logged_run(box), start_line(write_dir) + "fl3: launcher: settings: " + file +
                                   ": frobnicate is not a setting: ignored\n" + "fl3: launcher: settings: " + file +
                                   ": 1 read\n" + "fl3: launcher: settings: window_width 1600 (default 1280)\n");
}

TEST(Entry, a_game_program_beside_the_launcher_is_found)
{
    LauncherSandbox box;
    const fs::path program = box.own_program_copy();
    // An empty file named fl3.exe beside the copied program is enough to drop no_game_line.
    fl3test::write_file(program / "fl3.exe", "");
    EXPECT_EQ(logged_run(box), start_line(write_dir_of(box)));
}

TEST(Entry, a_portable_copy_keeps_its_files_beside_its_program)
{
    LauncherSandbox box;
    const fs::path program = box.own_program_copy();
    // portable.txt beside the program turns on portable mode. The log then sits under
    // program/"Ferrolance 3"/"user-data", while the note names program/"user-data" and the program
    // folder.
    fl3test::write_file(program / "portable.txt", "");
    ASSERT_EQ(box.run({}).exit_code, 0);
    const fs::path write_dir = program / "Ferrolance 3" / "user-data";
    EXPECT_EQ(launch_log(write_dir), start_line(write_dir) + "fl3: launcher: portable: its own files in " +
                                         (program / "user-data").string() + ", the games in " + program.string() +
                                         "\n" + no_game_line);
    EXPECT_FALSE(fs::exists(box.data_home() / "Ironmark")) << "no usual folder outside the copy";
}

TEST(Entry, a_portable_copy_that_cannot_be_used_says_why)
{
    LauncherSandbox box;
    const fs::path program = box.own_program_copy();
    fl3test::write_file(program / "portable.txt", "");
    fs::create_directory(box.root() / "real");
    // user-data here is a symbolic link to a folder, which portable mode refuses. The run falls
    // back to the preference folder, says why, and still exits 0.
    fs::create_directory_symlink(box.root() / "real", program / "user-data");
    ASSERT_EQ(box.run({}).exit_code, 0);
    const fs::path write_dir = box.preference_folder("Ferrolance 3");
    EXPECT_EQ(launch_log(write_dir), start_line(write_dir) + "fl3: launcher: portable.txt is here, but " +
                                         (program / "user-data").string() +
                                         " is a link, not a folder: the launcher's files are kept in " +
                                         write_dir.string() + " instead.\n" + no_game_line);
}

TEST(Entry, the_data_folder_pointer_decides_the_write_folder)
{
    LauncherSandbox box;
    const fs::path usual = box.preference_folder("Ferrolance 3");
    const fs::path moved = box.root() / "moved data";
    // The pointer's trailing space and "\r\n" are trimmed before the path is used.
    fl3test::write_file(usual / "data-folder.txt", moved.string() + " \r\n");
    // The marker file must be present for the pointed-to folder to be accepted; test 488 shows the
    // refusal without it.
    fl3test::write_file(moved / "fl3-data-folder.txt", "The Ferrolance 3 data folder. Leave this file here.\n");
    fl3test::write_file(moved / ".write-test", "the player's own");
    ASSERT_EQ(box.run({}).exit_code, 0);
    EXPECT_EQ(launch_log(moved), start_line(moved) + no_game_line);
    // The write probe left the existing .write-test as it was.
    EXPECT_EQ(fl3test::read_file(moved / ".write-test"), "the player's own") << "the write probe made its own file";
    EXPECT_FALSE(fs::exists(usual / "fl3launcher.log"));

    // An empty pointer is no pointer.
    fl3test::write_file(usual / "data-folder.txt", "  \n");
    ASSERT_EQ(box.run({}).exit_code, 0);
    EXPECT_TRUE(fs::exists(usual / "fl3launcher.log"));
}

TEST(Entry, the_first_start_moves_the_older_versions_data_in)
{
    LauncherSandbox box;
    const fs::path usual = box.preference_folder("Ferrolance 3");
    const fs::path older = box.data_home() / "Pellucid" / "Ferrolance 3";
    const fs::path jf_usual = box.preference_folder("Jackal's Fen");
    const fs::path jf_older = box.data_home() / "Pellucid" / "Jackal's Fen";
    fl3test::write_file(older / "fl3.cfg", "install=" + older.string() + "/games/fl3\r\nvolume=3\r\n");
    fl3test::write_file(older / "pilots" / "ace.pil", "pilot");
    // The expansion's cfg points into the central game's old folder and is rewritten to the
    // central game's new one.
    fl3test::write_file(jf_older / "fl3.cfg", "fl3_pilots=" + older.string() + "/pilots\n");
    const std::string moved_line = " (a pointer left there for earlier versions)\n";

    Ran ran = box.run({});
    EXPECT_EQ(ran.exit_code, 0);
    // The central game's folder is resolved before the log is open, the expansion's after.
    EXPECT_EQ(ran.out, "fl3: the family folder: " + older.string() + " moved to " + usual.string() + moved_line);
    EXPECT_EQ(launch_log(usual), start_line(usual) + "fl3: the family folder: " + jf_older.string() + " moved to " +
                                     jf_usual.string() + moved_line + no_game_line);
    EXPECT_EQ(fl3test::read_file(usual / "pilots" / "ace.pil"), "pilot");
    EXPECT_EQ(fl3test::read_file(usual / "fl3-data-folder.txt"),
              "The Ferrolance 3 data folder. Leave this file here.\n");
    EXPECT_EQ(fl3test::read_file(jf_usual / "fl3-data-folder.txt"),
              "The Ferrolance 3 data folder. Leave this file here.\n");
    EXPECT_EQ(fl3test::read_file(usual / "fl3.cfg"), "install=" + usual.string() + "/games/fl3\nvolume=3\n");
    EXPECT_EQ(fl3test::read_file(jf_usual / "fl3.cfg"), "fl3_pilots=" + usual.string() + "/pilots\n");
    // Only the pointer is left in the old folder, and it holds the new folder's path and a line
    // end.
    EXPECT_EQ(files_under(older), std::vector<std::string>{"data-folder.txt"});
    EXPECT_EQ(fl3test::read_file(older / "data-folder.txt"), usual.string() + "\n");

    // Later starts find only the pointers there.
    ran = box.run({});
    // A second start finds only pointers there, so nothing is moved or printed.
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(launch_log(usual), start_line(usual) + no_game_line);
    EXPECT_EQ(files_under(older), std::vector<std::string>{"data-folder.txt"});
}

TEST(Entry, older_data_never_moves_onto_the_players_current_folder)
{
    LauncherSandbox box;
    const fs::path usual = box.preference_folder("Ferrolance 3");
    const fs::path older = box.data_home() / "Pellucid" / "Ferrolance 3";
    fl3test::write_file(older / "fl3.cfg", "volume=1\n");
    // The current folder already has fl3.cfg, so the older data stays where it is and no pointer
    // is written.
    fl3test::write_file(usual / "fl3.cfg", "volume=9\n");
    Ran ran = box.run({});
    EXPECT_EQ(ran.exit_code, 0);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(fl3test::read_file(older / "fl3.cfg"), "volume=1\n");
    EXPECT_EQ(fl3test::read_file(usual / "fl3.cfg"), "volume=9\n");
    EXPECT_FALSE(fs::exists(older / "data-folder.txt"));
}

TEST(Entry, a_data_folder_that_cannot_be_used_ends_the_start_with_1)
{
    LauncherSandbox box;
    const fs::path usual = box.preference_folder("Ferrolance 3");
    const fs::path gone = box.root() / "gone";
    const fs::path unmarked = box.root() / "unmarked";
    fs::create_directories(unmarked);
    const struct {
        fs::path pointer;
        std::string sentence;
    } rows[] = {
        {gone, "Your Ferrolance 3 data folder is not there: " + gone.string() +
                   "\n\nIf it is on another drive, connect that drive."},
        {unmarked, "This folder is not your Ferrolance 3 data folder (it has no fl3-data-folder.txt): " +
                       unmarked.string() + "\n\nIf it is on another drive, that drive may not be connected."},
    };
    for (const auto& row : rows) {
        // The pointer names either a folder that does not exist or one without the marker file.
        fl3test::write_file(usual / "data-folder.txt", row.pointer.string() + "\n");
        // Without a desktop the box cannot be shown, which counts as "Quit"; a hidden run shows none.
        for (const char* extra : {"--nosound", "--hidden"}) {
            Ran ran = box.run({extra});
            EXPECT_EQ(ran.exit_code, 1);
            EXPECT_EQ(ran.out, "");
            // Both cases end with 1 and print "fl3: " and the sentence on standard error.
            EXPECT_EQ(ran.err, "fl3: " + row.sentence + "\n");
        }
    }
    // Refusing a folder neither creates it nor writes into it, and no log starts in the usual
    // folder.
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(files_under(unmarked).empty());
    EXPECT_FALSE(fs::exists(usual / "fl3launcher.log"));
}

// With a real display a box would wait for a click: nobody gives one in a hands-off or hidden run.
TEST(Entry, a_run_without_anybody_at_the_keyboard_never_waits_on_a_box)
{
    fl3test::VirtualDisplay display;
    if (!display.ready())
        GTEST_SKIP() << "no X server to show a box on";
    LauncherSandbox box;
    box.env["SDL_VIDEODRIVER"] = "x11";
    box.env["DISPLAY"] = display.display();
    // A pointer to a missing folder makes the run show its error box.
    fl3test::write_file(box.preference_folder("Ferrolance 3") / "data-folder.txt", (box.root() / "gone").string());

    // With FL3_POINTER_HANDS_OFF set, or with --hidden, the box is skipped and the run ends with 1
    // at once.
    box.env["FL3_POINTER_HANDS_OFF"] = "1";
    Ran hands_off = box.run({});
    EXPECT_FALSE(hands_off.timed_out);
    EXPECT_EQ(hands_off.exit_code, 1);
    box.env.erase("FL3_POINTER_HANDS_OFF");
    Ran hidden = box.run({"--hidden"});
    EXPECT_FALSE(hidden.timed_out);
    EXPECT_EQ(hidden.exit_code, 1);

    // The same run with somebody there does wait: the box is up.
    Ran attended = box.run({}, false, 1500);
    EXPECT_TRUE(attended.timed_out);
}

TEST(Entry, a_legacy_code_page_refuses_a_write_folder_outside_plain_ascii)
{
    LauncherSandbox box;
    // The folder name has bytes outside plain ASCII.
    const fs::path usual = box.root() / "Spiel-\xc3\xbc";
    box.env["FL3_USUAL_FOLDER"] = usual.string();
    // With FL3_OLD_WINDOWS set, such a folder is refused with exit 1 before any log is written in
    // it.
    box.env["FL3_OLD_WINDOWS"] = "1";
    fs::create_directories(usual);
    Ran ran = box.run({"--hidden"});
    EXPECT_EQ(ran.exit_code, 1);
    EXPECT_EQ(ran.err, "fl3: This version of Windows cannot use a folder whose name has letters outside plain "
                       "English (it needs Windows 10 version 1903 or later):\n\n" +
                           usual.string() + "\n");
    EXPECT_FALSE(fs::exists(usual / "fl3launcher.log"));
}

TEST(Entry, old_downloads_are_cleaned_at_start)
{
    LauncherSandbox box;
    const fs::path old = box.temp_root() / "FL3-Vidarod-update" / "fl3launcher-v2.4.0-win64.zip";
    const fs::path fresh = box.temp_root() / "FL3-Vidarod-games" / "fl3-v1.0.zip";
    fl3test::write_file(old, "old");
    fl3test::write_file(fresh, "fresh");
    // The temp root gets owner-only access for the clean-up.
    fs::permissions(box.temp_root(), fs::perms::owner_all);
    // The old zip is made two hours old, while the fresh one keeps its new time.
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(2));
    // The removal is noted before the start line, and the old download's folder goes with it.
    EXPECT_EQ(logged_run(box), "fl3: launcher: the old download " + old.string() + " removed\n" +
                                   start_line(write_dir_of(box)) + no_game_line);
    EXPECT_FALSE(fs::exists(old.parent_path()));
    EXPECT_TRUE(fs::exists(fresh));
}
