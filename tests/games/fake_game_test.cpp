// The fake game itself: later tests of updates and hand-offs rely on these behaviours.
#include <gtest/gtest.h>

#include <filesystem>

#include "games/piped_runner.h"
#include "games/program_file.h"
#include "games/status_query.h"
#include "support/fake_game.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// Runs the fake game with `args` through run_piped and keeps each line it prints, in order; a run
// that fails fails the test.
Strings lines_of(const fl3test::FakeGame& game, const Strings& args)
{
    Strings lines;
    sdlfe::games::PipedRun run;
    EXPECT_TRUE(sdlfe::games::run_piped(
        game.path(), args, 120, [&](const std::string& line) { lines.push_back(line); }, [] { return true; }, run));
    return lines;
}

// Asks the game for its status and answers the version it reports; a failed query fails the test
// and prints the reason.
std::string version_of(const fl3test::FakeGame& game)
{
    sdlfe::games::StatusAnswer answer;
    std::string reason;
    EXPECT_TRUE(sdlfe::games::query_status(game.path(), answer, {}, 120, &reason)) << reason;
    return answer.version;
}

} // namespace

TEST(FakeGame, updates_itself_by_default_and_remembers_the_version)
{
    fl3test::TempDir dir;
    fl3test::FakeGame game(dir / "fl3");
    // A fresh fake program is stamped 1.0.0 before any update.
    EXPECT_EQ(sdlfe::games::program_version_stamp(game.path()), "1.0.0");
    EXPECT_EQ(lines_of(game, {"--update", "--to", "v2.1.0", "--write-dir", "/w"}),
              (Strings{R"({"done":true,"ok":true,"version":"v2.1.0"})"}));
    // The version outlives the run: the game keeps it, and a later status query reports it.
    EXPECT_EQ(game.kept_version(), "v2.1.0");
    EXPECT_EQ(version_of(game), "v2.1.0");
    // runs() records each run's arguments, so index 0 is the update, which ran before the status
    // query.
    EXPECT_EQ(game.runs()[0].args, (Strings{"--update", "--to", "v2.1.0", "--write-dir", "/w"}));
}

TEST(FakeGame, hands_an_update_to_a_helper_that_finishes_later)
{
    fl3test::TempDir dir;
    fl3test::FakeGame game(dir / "fl3");
    const std::string helper = dir.str() + "/helper-running";
    const std::string go = dir.str() + "/go";
    // The update answers at once with a pending helper; the helper's file stays until the go file
    // appears, and only then does the version become 2.2.0.
    game.script("[update]\nprint {\"done\":true,\"ok\":true,\"pending\":\"Setup\",\"helper\":\"" + helper +
                "\"}\nspawn-helper " + helper + " " + go + " 2.2.0\n");
    EXPECT_EQ(lines_of(game, {"--update", "--to", "2.2.0"}).size(), 1u);
    EXPECT_TRUE(fs::exists(helper));
    EXPECT_EQ(version_of(game), "1.0.0");
    fl3test::write_file(go, "");
    EXPECT_TRUE(fl3test::wait_until([&] { return !fs::exists(helper); }));
    EXPECT_EQ(version_of(game), "2.2.0");
}

TEST(FakeGame, keeps_its_files_outside_the_game_folder_when_told)
{
    fl3test::TempDir dir;
    // The state folder takes the game's own files, such as the script log, so the game folder
    // holds nothing but the program.
    fl3test::FakeGameStateFolder state(dir / "state");
    fl3test::FakeGame game(dir / "fl3", "fl3jf.exe");
    game.script("game ferro3-jf\n");
    game.stamp("0.9");
    sdlfe::games::StatusAnswer answer;
    std::string reason;
    ASSERT_TRUE(sdlfe::games::query_status(game.path(), answer, {}, 120, &reason)) << reason;
    EXPECT_EQ(answer.game, "ferro3-jf");
    EXPECT_EQ(answer.version, "0.9");
    // The status query is the only run.
    EXPECT_EQ(game.runs().size(), 1u);
    EXPECT_TRUE(fs::exists(dir / "state/fl3jf.exe.script.log"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "fl3"), fs::directory_iterator()), 1)
        << "the game folder holds only the program";
}
