// "--launcher-play" as a black box, against a stamped fake game that records its arguments: the
// ready file and its status companion, the first-frame limit, a game that starts itself again or
// dies by a signal, and the notes shown once before the first start.
#include <gtest/gtest.h>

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
