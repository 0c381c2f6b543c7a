/*
 * Tests run_piped against a scripted fake game. Each test writes a "[setup]" script, starts the
 * fake program with "--setup --look" and collects every line it hands on through the line
 * callback. It also answers the go-on callback and then checks the PipedRun fields (exit_code,
 * canceled, killed) and the collected lines. run_game wraps the common case and also times the
 * call, so the time-limit test can check the program was not killed early. The cases cover line
 * splitting, the 64 KiB line cap, a single cancel write, the time-limit kill, a cancel into a
 * closed pipe, and programs that cannot start.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

#include "games/piped_runner.h"
#include "support/fake_game.h"
#include "support/temp_dir.h"

#include <SDL3/SDL_error.h>

using sdlfe::games::PipedRun;
using Strings = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

namespace {

// What one run leaves for the checks: whether run_piped started the program, its result, the lines
// handed on, how many times go_on was asked, and the wall time of the whole call.
struct Piped {
    bool started = false;
    PipedRun run;
    Strings lines;
    int asked = 0;
    double seconds = 0;
};

// Runs the fake game's "--setup --look" section; `stop_after` go-on answers of true, then false.
Piped run_game(const fl3test::FakeGame& game, const std::string& section, int seconds, int stop_after = -1)
{
    game.script("[setup]\n" + section);
    Piped piped;
    Clock::time_point start = Clock::now();
    // The go-on lambda only counts while stop_after is set: with stop_after = 2 the post-increment
    // compares 0 and 1 (true) and then 2 (false), so the third answer is the first false one. A
    // negative stop_after never touches asked.
    piped.started = sdlfe::games::run_piped(
        game.path(), {"--setup", "--look"}, seconds, [&](const std::string& line) { piped.lines.push_back(line); },
        [&] { return stop_after < 0 || piped.asked++ < stop_after; }, piped.run);
    piped.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return piped;
}

} // namespace

TEST(PipedRunner, hands_on_every_ended_line)
{
    fl3test::TempDir dir;
    fl3test::FakeGame game(dir / "fl3");
    // "put" ends without a line feed, so that text is never handed on. print-crlf keeps its
    // carriage return ("two\r"), and a bare print gives an empty line.
    Piped piped = run_game(game, "print one\nprint-crlf two\nprint\nput last without a line feed\nexit 4\n", 120);
    ASSERT_TRUE(piped.started);
    EXPECT_EQ(piped.lines, (Strings{"one", "two\r", ""}));
    EXPECT_EQ(piped.run.exit_code, 4);
    EXPECT_FALSE(piped.run.canceled);
    EXPECT_FALSE(piped.run.killed);
}

TEST(PipedRunner, keeps_the_first_65536_bytes_of_a_line)
{
    fl3test::TempDir dir;
    fl3test::FakeGame game(dir / "fl3");
    testing::internal::CaptureStdout();
    // 100000 bytes on one line: only the first 65536 reach the callback, one log line reports the
    // drop, and the next line arrives whole.
    Piped piped = run_game(game, "print " + std::string(100000, 'x') + "\nprint next\n", 120);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "fl3: launcher: games: " + game.path() +
                  " printed a line longer than 64 KiB: the rest of it was dropped\n");
    ASSERT_EQ(piped.lines.size(), 2u);
    EXPECT_EQ(piped.lines[0], std::string(65536, 'x'));
    EXPECT_EQ(piped.lines[1], "next");
}

TEST(PipedRunner, asks_once_to_cancel_and_the_program_stops)
{
    fl3test::TempDir dir;
    fl3test::FakeGame game(dir / "fl3");
    // The program goes on after the cancel until go_on was asked twice more, so later false
    // answers had their chance to write again.
    const std::string go = (dir / "go").string();
    game.script("[setup]\nprint working\nhang\non-cancel print stopping\non-cancel await " + go +
                "\non-cancel exit 5\n");
    Piped piped;
    piped.started = sdlfe::games::run_piped(
        game.path(), {"--setup", "--look"}, 0, [&](const std::string& line) { piped.lines.push_back(line); },
        [&] {
            // Answers 1 to 3 are true and answer 4 is the first false one, which brings the
            // cancel. The sixth ask creates the file the script awaits, so it can then exit 5.
            // Answers 5 and 6 are also false, but the game's recorded input must still hold just
            // one "cancel".
            if (++piped.asked == 6)
                fl3test::write_file(go, "");
            return piped.asked <= 3;
        },
        piped.run);
    EXPECT_TRUE(piped.run.canceled);
    EXPECT_FALSE(piped.run.killed);
    EXPECT_EQ(piped.run.exit_code, 5);
    EXPECT_EQ(piped.lines, (Strings{"working", "stopping"}));
    ASSERT_EQ(game.runs().size(), 1u);
    EXPECT_EQ(game.runs()[0].input, (Strings{"cancel"})) << "later false answers write nothing more";
    EXPECT_GT(piped.asked, 4) << "go_on is asked on every pass";
}

TEST(PipedRunner, kills_a_program_at_its_time_limit)
{
    fl3test::TempDir dir;
    fl3test::FakeGame game(dir / "fl3");
    // A 1-second limit against a script that hangs. -SIGKILL as the exit code marks an end by that
    // signal, and the timing check shows the kill did not come before the limit.
    Piped piped = run_game(game, "print working\nhang\n", 1);
    EXPECT_TRUE(piped.run.killed);
    EXPECT_FALSE(piped.run.canceled);
    EXPECT_EQ(piped.run.exit_code, -SIGKILL);
    EXPECT_EQ(piped.lines, (Strings{"working"}));
    EXPECT_GE(piped.seconds, 0.9) << "not before its limit";
}

TEST(PipedRunner, a_cancel_to_a_program_that_closed_its_input_does_no_harm)
{
    fl3test::TempDir dir;
    fl3test::FakeGame game(dir / "fl3");
    // The program closes its input and says so; the cancel that follows meets a broken pipe, and
    // only then may the program end. Even with the default action for SIGPIPE put back meanwhile
    // (as a library might), the write must fail quietly instead of ending this program.
    const std::string go = (dir / "go").string();
    game.script("[setup]\nclose-input\nprint closed\nawait " + go + "\nexit 2\n");
    PipedRun run;
    Strings lines;
    bool cancel_asked = false;
    ASSERT_TRUE(sdlfe::games::run_piped(
        game.path(), {"--setup", "--look"}, 0, [&](const std::string& line) { lines.push_back(line); },
        [&] {
            // Keeps going until "closed" arrives. The first false answer brings the cancel into
            // the closed input. The next call creates the awaited file so the script can exit 2.
            // Each false answer also restores the default SIGPIPE action just before the write.
            if (lines.empty())
                return true;
            if (cancel_asked)
                fl3test::write_file(go, ""); // the cancel was written after the last answer
            cancel_asked = true;
            std::signal(SIGPIPE, SIG_DFL);
            return false;
        },
        run));
    EXPECT_TRUE(run.canceled);
    EXPECT_FALSE(run.killed);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(lines, (Strings{"closed"}));
}

TEST(PipedRunner, reports_a_program_that_cannot_start)
{
    fl3test::TempDir dir;
    PipedRun run;
    auto ignore = [](const std::string&) {};
    auto go = [] { return true; };
    // An empty path and a missing file both return false, and the failure is left in SDL's error
    // string.
    EXPECT_FALSE(sdlfe::games::run_piped("", {}, 1, ignore, go, run));
    EXPECT_FALSE(sdlfe::games::run_piped(dir.str() + "/missing.exe", {}, 1, ignore, go, run));
    EXPECT_STRNE(SDL_GetError(), "");
}
