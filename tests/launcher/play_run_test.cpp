// "--launcher-play" as a black box, against a stamped fake game that records its arguments: the
// ready file and its status companion, the first-frame limit, a game that starts itself again or
// dies by a signal, and the notes shown once before the first start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/config.h"
#include "support/fake_game.h"
#include "support/launcher_sandbox.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A sandbox whose main game is a fake game that drives its setup, with its files ready in `files`.
struct PlayBox {
    PlayBox() : game(box.root() / "game")
    {
        box.env.erase("FL3_LAUNCHER_FRAMES");
        box.env["FL3_GAME_BIN"] = game.path();
        fs::create_directories(files);
        game.stamp("1.4.0");
    }

    void script(const std::string& run, const std::string& notes = "[]", int notes_once = 0)
    {
        game.script("[status]\nprint {\"kit\":1,\"game\":\"ferro3\",\"version\":\"1.4.0\",\"setup\":1,\"play\":1,"
                    "\"files\":{\"state\":\"ready\",\"where\":\"" +
                    files.generic_string() + "\",\"data\":\"1.2\"},\"notes\":" + notes +
                    ",\"notes_once\":" + std::to_string(notes_once) + "}\n[run]\n" + run);
    }

    fl3test::Ran play() const
    {
        return box.run({"--write-dir", write_dir.string(), "--hidden", "--launcher-play"}, false, 120000);
    }

    std::string log() const { return fl3test::read_file(write_dir / "fl3launcher.log"); }

    // The arguments of the game's started run (not its status asks).
    std::vector<std::string> started_args() const
    {
        for (const fl3test::FakeRun& run : game.runs())
            if (run.args.empty() || run.args[0] != "--status")
                return run.args;
        return {};
    }

    std::string ready_file() const
    {
        const std::vector<std::string> args = started_args();
        for (std::size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == "--ready-file")
                return args[i + 1];
        return "";
    }

    fl3test::LauncherSandbox box;
    fl3test::FakeGame game;
    fs::path files = box.root() / "files";
    fs::path write_dir = box.root() / "wd";
};

} // namespace

TEST(PlayRun, the_game_says_what_it_does_then_shows_its_first_frame_and_the_files_are_gone)
{
    PlayBox play;
    // The game speaks, waits until the launcher has logged what it said, then shows its frame and
    // waits until the launcher has logged that too (its own "first frame shown" line is another).
    const std::string said = (play.write_dir / "fl3launcher.log").string();
    play.script("status-file Loading the maps\nawait-text " + said + " fl3launcher: the game says\nready-file\n" +
                "await-text " + said + " fl3launcher: the game's first frame\nexit 0\n");
    fl3test::Ran ran = play.play();
    EXPECT_EQ(ran.exit_code, 0) << ran.err;
    const std::string log = play.log();
    const std::string ready = play.ready_file();
    ASSERT_FALSE(ready.empty()) << log;
    EXPECT_EQ(fs::path(ready).parent_path(), play.box.temp_root()) << "the ready file lies in the private root";
    EXPECT_TRUE(contains(log, "fl3launcher: the game says: Loading the maps\n")) << log;
    EXPECT_TRUE(contains(log, "ms after Ferrolance 3 was started: the launcher stays open\n")) << log;
    EXPECT_TRUE(contains(log, "fl3launcher: Ferrolance 3 exited (0) after ")) << log;
    EXPECT_FALSE(fs::exists(fs::symlink_status(ready)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(ready + ".status")));
}

TEST(PlayRun, endings_a_restart_a_silent_game_and_a_crash)
{
    struct Row {
        const char* label;
        std::string run;
        std::string ready_ms; // empty: not set
        std::string logged;
    };
    const Row rows[] = {
        {"exit 93", "exit 93\n", "", "fl3launcher: Ferrolance 3 started itself again after "},
        {"no ready file in time", "await-text {log} no first frame\nexit 0\n", "300",
         "fl3launcher: no first frame from the game after 0 s: the launcher stays\n"},
        {"killed by a signal", "crash\n", "", "fl3launcher: Ferrolance 3 exited (-6) after "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        PlayBox play;
        std::string run = row.run;
        const std::string log_path = (play.write_dir / "fl3launcher.log").string();
        if (const std::size_t at = run.find("{log}"); at != std::string::npos)
            run.replace(at, 5, log_path);
        if (!row.ready_ms.empty())
            play.box.env["FL3_LAUNCHER_READY_MS"] = row.ready_ms;
        play.script(run);
        fl3test::Ran ran = play.play();
        EXPECT_EQ(ran.exit_code, 0) << ran.err;
        const std::string log = play.log();
        EXPECT_TRUE(contains(log, row.logged)) << log;
        EXPECT_TRUE(contains(log, "--ready-file " + play.box.temp_root().string() + "/fl3-ready-")) << log;
    }
}

// The copy was set up in an earlier run ("install=" is kept), so the start shows no notes screen of
// its own and PLAY shows the notes.
TEST(PlayRun, notes_are_shown_once_and_their_checksum_kept_in_fl3_cfg)
{
    PlayBox play;
    play.script("exit 0\n", "[\"Press F1 for help.\",\"Later note\"]", 1);
    const fs::path config = play.write_dir / "fl3.cfg";
    fs::create_directories(play.write_dir);
    fl3test::write_file(config, "install=" + play.files.generic_string() + "\n");

    fl3test::Ran first = play.play();
    EXPECT_EQ(first.exit_code, 0) << first.err;
    EXPECT_TRUE(contains(play.log(), "fl3: launcher: Ferrolance 3's notes shown\n")) << play.log();
    EXPECT_TRUE(contains(play.log(), "fl3launcher: started ")) << "OK on the notes carries PLAY on";
    // CRC-32 (MSB first, from 0) of the once-notes, "Press F1 for help.\n".
    EXPECT_EQ(sdlfe::read_config_key(play.write_dir.string(), "fl3_notes"), "6a742f0a");

    // Dated in the past, so any rewrite in the second run shows.
    const fs::file_time_type past = fs::last_write_time(config) - std::chrono::hours(24);
    fs::last_write_time(config, past);
    fl3test::Ran second = play.play();
    EXPECT_EQ(second.exit_code, 0) << second.err;
    EXPECT_FALSE(contains(play.log(), "notes shown")) << play.log();
    EXPECT_TRUE(contains(play.log(), "fl3launcher: started ")) << play.log();
    EXPECT_EQ(fs::last_write_time(config), past) << "fl3.cfg is not written again";
}
