// Starting the main game and watching it, against the fake game: its command line, the ready file
// and its status companion, the first-frame limit and every way a started game can end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/closing.h"
#include "common/config.h"
#include "launcher/launcher.h"
#include "support/fake_game.h"
#include "support/scoped_env.h"
#include "support/started_games.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace fs = std::filesystem;

namespace {

class StartedGames : public testing::Test {
protected:
    // The constructor reads dir in both initializers. That is valid only because dir is declared
    // before tmpdir and game, and members are built in declaration order. Reordering the fields
    // below would hand them a folder that does not exist yet.
    StartedGames() : tmpdir(dir.str()), game(dir / "game") {}

    void TearDown() override
    {
        // The launcher lets a game still running go at its end; the test ends it, so nothing it
        // started outlives it in its removed folder.
        if (launcher)
            fl3test::end_started_games(*launcher);
        // The launcher is destroyed before the closing flag is cleared, so nothing it does on the
        // way out can set the flag again.
        launcher.reset();
        // set_closing is a free function, so its flag outlives any one launcher; clearing it keeps
        // one test's closing from leaking into the next.
        sdlfe::set_closing(false);
    }

    sdlfe::Launcher& make()
    {
        // The write folder sits inside the test's temporary folder and is created first, because
        // the launcher writes fl3.cfg there when it starts a game (checked after the first start
        // below).
        options.write_dir = (dir / "write").generic_string();
        fs::create_directories(options.write_dir);
        options.fl3_program = game.path();
        // These arguments reach the game after an empty first one. The first test expects {"",
        // "--write-dir", w, "--windowed", "--ready-file", r} for the main game.
        options.start_args = {"--write-dir", options.write_dir, "--windowed"};
        options.game_args = {"--windowed"};
        // Assigning the unique_ptr destroys any launcher an earlier make() built, so each call
        // gives a fresh one that reads the options as they are now.
        launcher = std::make_unique<sdlfe::Launcher>(options);
        return *launcher;
    }

    // Polls the watcher, as the frame loop does, until the condition holds.
    bool watch_until(const std::function<bool()>& holds)
    {
        // Each poll runs one watcher pass before testing the condition, so a state change the
        // watcher makes is seen on that same poll; callers check the returned bool with
        // EXPECT_TRUE.
        return fl3test::wait_until([&] {
            launcher->watch_started_games();
            return holds();
        });
    }

    // Starts the main game and answers the ready file it was given.
    std::string start()
    {
        // stdout is captured around start_game only, so started_log holds just what starting
        // printed, such as the "fl3launcher: started ..." line.
        testing::internal::CaptureStdout();
        launcher->start_game(0);
        started_log = testing::internal::GetCapturedStdout();
        // The fake game records a run only once its process is going, so the arguments are read
        // only after a first run appears.
        EXPECT_TRUE(fl3test::wait_until([&] { return !game.runs().empty(); }));
        const std::vector<std::string> args = game.runs().at(0).args;
        // The bound i + 1 < size keeps args[i + 1] in range, so a trailing "--ready-file" with no
        // value is not taken. For example, with {"", "--write-dir", w, "--windowed",
        // "--ready-file", r} the match is at i = 4 and r is returned.
        for (std::size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == "--ready-file")
                return args[i + 1];
        // ADD_FAILURE marks the test failed but lets it go on, and the empty string keeps callers
        // running to their own checks.
        ADD_FAILURE() << "no --ready-file";
        return "";
    }

    fl3test::TempDir dir;
    fl3test::ScopedTmpdir tmpdir;
    fl3test::FakeGame game;
    // The fake game's "await" line blocks until this file exists. Writing it releases the game to
    // its next script line, usually an exit, so a test controls exactly when the game ends.
    std::string go = (dir / "go").generic_string();
    sdlfe::LauncherOptions options;
    // This stays null until make(); TearDown checks it before ending games.
    std::unique_ptr<sdlfe::Launcher> launcher;
    std::string started_log;
};

} // namespace

TEST_F(StartedGames, the_main_game_says_what_it_does_then_shows_its_first_frame_then_closes)
{
    // The game waits on go and then exits 0. This keeps it alive while the status file and the
    // ready file are exercised.
    game.script("[run]\nawait " + go + "\nexit 0\n");
    sdlfe::Launcher& l = make();
    const std::string ready = start();

    // The private root is named "fl3-" plus the user id, inside the temporary folder that
    // ScopedTmpdir points at dir.
    const std::string root = (dir / ("fl3-" + std::to_string(getuid()))).generic_string();
    EXPECT_EQ(fs::path(ready).parent_path().generic_string(), root) << "the ready file lies in the private root";
    EXPECT_EQ(game.runs()[0].args,
              (std::vector<std::string>{"", "--write-dir", options.write_dir, "--windowed", "--ready-file", ready}))
        << "an older game that drives no setup is told its folder, here none";
    // The two spaces after the program path come from the empty first argument joined with spaces:
    // "game" + " " + "" + " " + "--write-dir".
    EXPECT_NE(started_log.find("fl3launcher: started " + game.path() + "  --write-dir"), std::string::npos)
        << started_log;
    EXPECT_EQ(l.status_line, "Starting Ferrolance 3...");
    EXPECT_NE(fl3test::read_file(dir / "write" / "fl3.cfg").find("install="), std::string::npos)
        << "an older game's install key is written";

    testing::internal::CaptureStdout();
    // The companion file is the ready path plus ".status". Its line, without the newline, becomes
    // the launcher's status line while the game loads.
    fl3test::write_file(ready + ".status", "Loading the maps\n");
    EXPECT_TRUE(watch_until([&] { return l.status_line == "Loading the maps"; }));
    // An empty ready file is enough to count as the first frame. After it is seen, both the ready
    // file and its companion are removed, as the next checks show.
    fl3test::write_file(ready, "");
    EXPECT_TRUE(watch_until([&] { return l.running[0].first_frame_seen; }));
    EXPECT_EQ(l.status_line, "Ferrolance 3 is running.");
    EXPECT_FALSE(fs::exists(ready));
    EXPECT_FALSE(fs::exists(ready + ".status"));

    fl3test::write_file(go, "");
    // The watcher clears running[0].process once it sees the game exit, which ends the wait.
    EXPECT_TRUE(watch_until([&] { return !l.running[0].process; }));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("fl3launcher: the game says: Loading the maps\n"), std::string::npos) << log;
    EXPECT_NE(log.find("fl3launcher: the game's first frame "), std::string::npos) << log;
    EXPECT_NE(log.find("ms after Ferrolance 3 was started: the launcher stays open\n"), std::string::npos) << log;
    EXPECT_NE(log.find("fl3launcher: Ferrolance 3 exited (0) after "), std::string::npos) << log;
    // The game wrote a status line before its first frame, and no "no first frame" report follows.
    EXPECT_EQ(log.find("no first frame"), std::string::npos) << "a game that spoke is not hurried";
    EXPECT_EQ(l.status_line, "Ferrolance 3 closed.");
    EXPECT_TRUE(l.status_good);
}

TEST_F(StartedGames, every_way_the_main_game_ends_before_its_first_frame)
{
    struct Row {
        const char* label;
        std::string script;
        std::string game_log; // written by "this run" of the game before it ends; empty: none
        std::string status;
        bool good;
        std::string logged;
    };
    // Each row is one end before the first frame. Exit 93 is reported as the game restarting
    // itself and counts as good. A plain exit 0 leaves the status line empty. Exit 1 quotes "No
    // Vulkan driver" from the game log, with its trailing spaces and blank lines dropped and the
    // earlier "starting" line left out. A crash shows up as exit (-6) and is not good.
    const Row rows[] = {
        {"it started itself again", "exit 93", "",
         "Ferrolance 3 started itself again: it runs on, but its panel can't follow it.", true,
         "(the game goes on, no longer watched)"},
        {"closed before any picture", "exit 0", "", "", true, "fl3launcher: Ferrolance 3 exited (0) after "},
        {"an error, its log quoted", "exit 1", "starting\nNo Vulkan driver  \n\n",
         "Ferrolance 3 stopped at its start: No Vulkan driver", false,
         "fl3: launcher: status line: Ferrolance 3 stopped at its start: No Vulkan driver\n"},
        {"a crash by a signal", "crash", "", "Ferrolance 3 stopped unexpectedly: see fl3.log.", false,
         "fl3launcher: Ferrolance 3 exited (-6) after "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // The go file and fl3.log left by the previous row are removed. The new game then really
        // waits, and a row without a log cannot have an old one quoted.
        fs::remove(go);
        fs::remove(dir / "write" / "fl3.log");
        // Every script first awaits go, so the log below can be written before the game ends.
        game.script("[run]\nawait " + go + "\n" + row.script + "\n");
        sdlfe::Launcher& l = make();
        const std::string ready = start();
        if (!row.game_log.empty()) {
            // Dated clearly after the start, whatever the file system's clock grain.
            fl3test::write_file(dir / "write" / "fl3.log", row.game_log);
            // The write time is set two seconds ahead of now, not left at whatever the write gave
            // it.
            fs::last_write_time(dir / "write" / "fl3.log", fs::file_time_type::clock::now() + std::chrono::seconds(2));
        }
        testing::internal::CaptureStdout();
        // Releasing the game runs the row's own ending: an exit code or a crash.
        fl3test::write_file(go, "");
        EXPECT_TRUE(watch_until([&] { return !l.running[0].process; }));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(l.status_line, row.status);
        EXPECT_EQ(l.status_good, row.good);
        EXPECT_NE(log.find(row.logged), std::string::npos) << log;
        // The status companion is gone even though no first frame ever came.
        EXPECT_FALSE(fs::exists(ready + ".status"));
        // This repeats TearDown for each row, so the next make() starts with no launcher and no
        // closing flag set.
        launcher.reset();
        sdlfe::set_closing(false);
        // The fake game's run record is removed. The next start() then waits for, and reads at
        // index 0, this row's run and not the previous one.
        fs::remove(game.log_path());
    }
}

TEST_F(StartedGames, a_game_silent_past_the_first_frame_limit_is_reported_once_and_left_running)
{
    // The limit is set to 1500 ms; the report below states it as "2 s", so 1500 ms is rounded up
    // to whole seconds.
    fl3test::ScopedEnv limit("FL3_LAUNCHER_READY_MS", "1500");
    // The script has no exit, so the game runs until TearDown ends it.
    game.script("[run]\nawait " + go + "\n");
    sdlfe::Launcher& l = make();
    start();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(watch_until([&] { return l.running[0].no_first_frame_reported; }));
    // One more watcher pass after the report shows it is not printed again; the find/rfind check
    // below compares first and last positions.
    l.watch_started_games();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(l.status_line, "Ferrolance 3 has not shown a picture yet: still waiting (see fl3.log).");
    EXPECT_FALSE(l.status_good);
    // The report leaves the process running and still watched.
    EXPECT_NE(l.running[0].process, nullptr);
    const std::string line = "fl3launcher: no first frame from the game after 2 s: the launcher stays\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "reported once";
}

TEST_F(StartedGames, a_second_press_while_the_game_runs_starts_nothing)
{
    game.script("[run]\nawait " + go + "\n");
    sdlfe::Launcher& l = make();
    start();
    SDL_Process* first = l.running[0].process;
    // A sentinel status line shows whether the second press writes anything at all.
    l.status_line = "unchanged";
    l.start_game(0);
    // The same process pointer means no second game was started.
    EXPECT_EQ(l.running[0].process, first);
    EXPECT_EQ(l.status_line, "unchanged");
}

TEST_F(StartedGames, a_catalog_games_output_log_is_made_new_and_never_written_through_a_link)
{
    fl3test::FakeGame other(dir / "fl1r", "fl1r.exe");
    other.script("[run]\nprint first line\nerror Missing data.pak\nexit 2\n");
    // Game index 3 is the one whose program is fl1r_program, as running[3] below shows.
    options.fl1r_program = other.path();
    sdlfe::Launcher& l = make();
    // No write folder: the log goes into the private temporary root, where a link was left.
    l.options.write_dir.clear();
    const fs::path root = dir / ("fl3-" + std::to_string(getuid()));
    fs::create_directories(root);
    // The root is made owner-only, like the private root the launcher expects, before a link is
    // planted at the log's name.
    fs::permissions(root, fs::perms::owner_all);
    fl3test::write_file(dir / "victim", "keep me\n");
    // A symbolic link at the log name points at a file outside the root.
    fs::create_symlink(dir / "victim", root / "fl1r-output.log");

    testing::internal::CaptureStdout();
    l.start_catalog_game(3, true);
    // ASSERT, not EXPECT, because the lines after it index running[3].process and wait on it.
    ASSERT_NE(l.running[3].process, nullptr);
    EXPECT_TRUE(l.running[3].quiet);
    EXPECT_EQ(l.running[3].output_log, (root / "fl1r-output.log").generic_string());
    EXPECT_TRUE(watch_until([&] { return !l.running[3].process; }));
    const std::string log = testing::internal::GetCapturedStdout();

    // The linked file keeps its content, and the link has been replaced by a regular file holding
    // the game's output.
    EXPECT_EQ(fl3test::read_file(dir / "victim"), "keep me\n");
    EXPECT_FALSE(fs::is_symlink(root / "fl1r-output.log"));
    // Both the printed line and the "error" line reach the output log.
    EXPECT_EQ(fl3test::read_file(root / "fl1r-output.log"), "first line\nMissing data.pak\n");
    EXPECT_NE(log.find("started, its output to " + (root / "fl1r-output.log").generic_string()), std::string::npos)
        << log;
    // Output lines are echoed to stdout indented with "  | ".
    EXPECT_NE(log.find("  | Missing data.pak\n"), std::string::npos) << log;
    // The status line quotes the game's error line after "stopped at its start:".
    EXPECT_TRUE(l.status_line.ends_with(" stopped at its start: Missing data.pak")) << l.status_line;
    EXPECT_FALSE(l.status_good);
}

TEST_F(StartedGames, notes_open_once_per_change_and_their_checksum_is_kept)
{
    sdlfe::Launcher& l = make();
    std::string stored;
    const std::vector<std::string> notes{"Press F1 for help."};
    testing::internal::CaptureStdout();
    // Empty notes show nothing and return false.
    EXPECT_FALSE(l.show_notes_once({}, stored, "fl3_notes")) << "no notes, nothing to show";
    EXPECT_TRUE(l.show_notes_once(notes, stored, "fl3_notes"));
    EXPECT_EQ(l.screen, sdlfe::screen_notes);
    EXPECT_TRUE(l.notes_then_start);
    // The checksum stored in the caller's string equals the key saved in the write folder's
    // config, and it is 8 characters long.
    EXPECT_EQ(stored, sdlfe::read_config_key(options.write_dir, "fl3_notes"));
    EXPECT_EQ(stored.size(), 8u);
    // The screen is set back by hand, so the repeated call can show that it does not switch
    // screens again.
    l.screen = sdlfe::screen_main;
    EXPECT_FALSE(l.show_notes_once(notes, stored, "fl3_notes")) << "the same notes again";
    EXPECT_EQ(l.screen, sdlfe::screen_main);
    // Adding a line changes the checksum, so the notes open again.
    EXPECT_TRUE(l.show_notes_once({"Press F1 for help.", "New."}, stored, "fl3_notes")) << "changed notes";
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("fl3: launcher: Ferrolance 3's notes shown\n"), std::string::npos) << log;
}

TEST_F(StartedGames, movies_wait_only_for_an_exact_pending_entry_and_no_import_switch)
{
    sdlfe::Launcher& l = make();
    // The game is marked answered, set up by its program, and installed in the write folder. This
    // way only pending and FL3_NO_IMPORT decide each row.
    l.answered[0] = true;
    l.asked[0] = true;
    l.status[0].setup = 1;
    l.status[0].where = (dir / "write").generic_string();
    l.main_install.found = true;
    l.main_install.folder = l.status[0].where;
    struct Row {
        std::vector<std::string> pending;
        std::optional<std::string> no_import;
        bool pending_movies;
    };
    // Only an exact "movies" entry with FL3_NO_IMPORT unset waits. Setting the variable, even to
    // an empty value, turns it off. "Movies" and "movies-hd" do not match.
    const Row rows[] = {
        {{"movies"}, std::nullopt, true},
        {{"movies"}, "", false},
        {{"Movies", "movies-hd"}, std::nullopt, false},
        {{}, std::nullopt, false},
    };
    for (const Row& row : rows) {
        // Each row's ScopedEnv sets or unsets the variable for that row only and restores it at
        // the end of the loop body.
        fl3test::ScopedEnv no_import("FL3_NO_IMPORT", row.no_import);
        l.status[0].pending = row.pending;
        EXPECT_EQ(l.movies_pending(), row.pending_movies);
    }
    // A program that cannot run the conversion does not hold PLAY up: the continuation runs at once.
    bool ran = false;
    // A play value of 0 stands for a program that cannot run the conversion.
    l.status[0].play = 0;
    l.convert_movies([&] { ran = true; });
    EXPECT_TRUE(ran);
    // Neither a continuation nor a work job is kept once the callback has run.
    EXPECT_FALSE(l.continuation);
    EXPECT_FALSE(l.work);
}

// A main game that fails before its first frame gets its GAME FILES screen offered when its program
// drives its setup, with the failure kept in the status line; one that does not is left at that.
TEST_F(StartedGames, an_early_failure_offers_the_game_files_when_the_program_sets_them_up)
{
    struct Row {
        int setup; // the status answer's "setup"
        int screen;
        bool offered;
    };
    // A setup of 1 moves to the game-files screen; a setup of 0 stays on the main screen.
    const Row rows[] = {{1, sdlfe::screen_find, true}, {0, sdlfe::screen_main, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setup);
        fs::remove(go);
        game.script("[run]\nawait " + go + "\nexit 1\n");
        sdlfe::Launcher& l = make();
        start();
        // The answer is planted after start() but before the game is released, so the watcher sees
        // it when the game exits 1.
        l.answered[0] = true;
        l.status[0].setup = row.setup;
        // The screen is set to main first, so any move to screen_find comes from the early
        // failure.
        l.screen = sdlfe::screen_main;
        testing::internal::CaptureStdout();
        fl3test::write_file(go, "");
        EXPECT_TRUE(watch_until([&] { return !l.running[0].process; }));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(l.screen, row.screen);
        EXPECT_TRUE(l.status_line.starts_with("Ferrolance 3 ")) << l.status_line;
        EXPECT_TRUE(l.status_line.ends_with(": see fl3.log.")) << l.status_line;
        EXPECT_FALSE(l.status_good);
        // The "game files offered" log line appears only when the screen was offered.
        EXPECT_EQ(log.find("s after its start: its game files offered\n") != std::string::npos, row.offered) << log;
        launcher.reset();
        sdlfe::set_closing(false);
        // The run record is removed so the next row's start() reads its own run at index 0.
        fs::remove(game.log_path());
    }
}
