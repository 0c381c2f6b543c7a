/*
 * Tests ask_update, which runs a game's program with --update and a release tag, follows the JSON
 * lines it prints, and returns a Done holding ok, canceled and a sentence for the player. Each
 * test builds an Update fixture around a FakeGame whose script has sections such as [update] and
 * [status]. Update::run captures stdout into log and records every progress report in seen. A
 * program that hands its update off is then followed either by asking --status or by waiting on a
 * helper path, and the progress callback can stop the run or the wait.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "games/ask_update.h"
#include "games/copy_fixture.h"
#include "games/update_answer.h"
#include "support/fake_game.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace fl3test;
using sdlfe::games::ask_update;
using sdlfe::games::Done;

namespace {

// Each Update has its own temporary folder, so rows in a loop never share a game, its runs or its
// log.
struct Update {
    TempDir dir;
    FakeGame game{dir / "fl3", "fl3.exe"};
    std::vector<std::pair<double, std::string>> seen;
    std::string log;

    // The tests expect the extra arguments after "--update --to v2.1.0". The seconds value bounds
    // the wait after a hand-off: with 1 the log says "did not finish in 1 s".
    Done run(const std::string& script, int seconds = 120, const sdlfe::games::UpdateProgress& progress = {})
    {
        game.script(script);
        // Every report is recorded. The caller's answer is passed back, and true (go on) when no
        // progress is given; a false answer is how tests cancel.
        auto watch = [&](double fraction, const std::string& words) {
            seen.emplace_back(fraction, words);
            return progress ? progress(fraction, words) : true;
        };
        // Capturing around the single ask_update call means log holds only this run's lines.
        testing::internal::CaptureStdout();
        Done done = ask_update(game.path(), fl3, "v2.1.0", {"--write-dir", "/w"}, watch, seconds);
        log = testing::internal::GetCapturedStdout();
        return done;
    }
    // Counts the runs whose first argument is --status, that is, how often the launcher asked the
    // status after a hand-off.
    int status_asks() const
    {
        int count = 0;
        for (const FakeRun& run : game.runs())
            count += !run.args.empty() && run.args[0] == "--status";
        return count;
    }
};

} // namespace

TEST(UpdateAnswer, fraction_read_without_a_locale)
{
    // Texts out of range are expected clamped into 0..1 ("3" gives 1, "-2" and "" give 0). The
    // last row expects the digits past the ninth decimal dropped.
    const std::pair<const char*, double> rows[] = {
        {"0.25", 0.25}, {".5", 0.5}, {"3", 1}, {"5e-1", 1},
        {"1.5", 1},     {"-2", 0},   {"", 0},  {"0.123456789999", 0.123456789}};
    for (const auto& [text, value] : rows)
        EXPECT_NEAR(sdlfe::games::update_fraction(text), value, 1e-12) << text;
    sdlfe::games::UpdateAnswer answer;
    // Without a "done" field the text is no answer. Quoted "true" and "12" are still read as a
    // flag and a count.
    EXPECT_FALSE(qxkit::read_update_answer("{\"ok\":true}", answer));
    ASSERT_TRUE(qxkit::read_update_answer("{\"done\":\"true\",\"got\":\"12\",\"helper\":\"/h\"}", answer));
    EXPECT_TRUE(answer.done);
    EXPECT_EQ(answer.got, 12u);
    EXPECT_EQ(answer.helper, "/h");
}

TEST(AskUpdate, the_program_finishes_itself)
{
    Update u;
    // The second progress line has no words, and the test expects "Starting the update" reported
    // with its 0.5.
    Done done = u.run("[update]\n"
                      "print {\"done\":false,\"fraction\":0.4,\"words\":\"Downloading\"}\n"
                      "sleep 100\n"
                      "print {\"done\":false,\"fraction\":0.5}\n"
                      "sleep 100\n"
                      "print {\"done\":true,\"ok\":true,\"version\":\"2.1.0\"}\n");
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(done.text, "Ferrolance 3 is updated to 2.1.0.");
    EXPECT_EQ(done.program, u.game.path());
    EXPECT_EQ(done.game, fl3);
    EXPECT_NE(u.log.find("fl3: launcher: games: Ferrolance 3 updated itself to 2.1.0\n"), std::string::npos) << u.log;
    EXPECT_EQ(u.game.runs().at(0).args, (std::vector<std::string>{"--update", "--to", "v2.1.0", "--write-dir", "/w"}));
    EXPECT_NE(std::find(u.seen.begin(), u.seen.end(), std::make_pair(0.4, std::string("Downloading"))), u.seen.end());
    EXPECT_NE(std::find(u.seen.begin(), u.seen.end(), std::make_pair(0.5, std::string("Starting the update"))),
              u.seen.end());
}

TEST(AskUpdate, final_lines_and_runs_that_fail)
{
    struct Row {
        const char* label;
        std::string script;
        const char* text;
        bool canceled;
    };
    // Only a final line carrying "cancelled":true sets canceled. An exit with no final line points
    // the player to the log.
    const Row rows[] = {
        {"not ok with a reason", "[update]\nprint {\"done\":true,\"ok\":false,\"why\":\"The disk is full.\"}\n",
         "The disk is full.", false},
        {"not ok without one", "[update]\nprint {\"done\":true,\"ok\":false}\n", "The update did not finish.", false},
        {"cancelled by the program", "[update]\nprint {\"done\":true,\"cancelled\":true}\n", "Canceled.", true},
        {"no final line", "[update]\nprint {\"done\":false,\"fraction\":0.1}\nexit 3\n",
         "The update did not finish; see fl3launcher.log.", false},
    };
    for (const Row& row : rows) {
        Update u;
        Done done = u.run(row.script);
        EXPECT_FALSE(done.ok) << row.label;
        EXPECT_EQ(done.text, row.text) << row.label;
        EXPECT_EQ(done.canceled, row.canceled) << row.label;
    }
    Update u;
    // An exit without any answer is logged with its code in decimal and in hex.
    Done done = u.run("[update]\nexit 3\n");
    EXPECT_NE(u.log.find("--update ended without an answer, exit 3 (0x00000003)"), std::string::npos) << u.log;
}

TEST(AskUpdate, a_program_that_does_not_start)
{
    Update u;
    // The program does not exist, so nothing starts, whatever the one-second limit.
    Done done = ask_update((u.dir / "missing.exe").string(), fl3, "v2.1.0", {}, {}, 1);
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.text, "Ferrolance 3 did not start, so it was not updated.");
}

TEST(AskUpdate, cancel_while_the_program_runs)
{
    Update u;
    // The first report is answered with false. The launcher is expected to send "cancel" on the
    // program's input, and the script's on-cancel makes it exit.
    Done done = u.run("[update]\non-cancel exit 0\nhang\n", 5, [](double, const std::string&) { return false; });
    EXPECT_FALSE(done.ok);
    EXPECT_TRUE(done.canceled);
    EXPECT_EQ(done.text, "Canceled.");
    ASSERT_FALSE(u.game.runs().empty());
    EXPECT_EQ(u.game.runs()[0].input, std::vector<std::string>{"cancel"});
    EXPECT_NE(u.log.find("--update ended without an answer"), std::string::npos);
}

TEST(AskUpdate, hand_off_without_a_helper_waits_for_the_status)
{
    Update u;
    // The program sets its version as it hands off: the first status ask shows it.
    Done done = u.run("[update]\nset-version 2.1.0\nprint {\"done\":true,\"ok\":true,\"pending\":\"Setup\"}\n");
    EXPECT_TRUE(done.ok) << done.text;
    EXPECT_EQ(done.text, "Ferrolance 3 is updated to 2.1.0.");
    EXPECT_NE(u.log.find("handed its update to its Setup; waiting (asking its status)"), std::string::npos) << u.log;
    EXPECT_NE(u.log.find("Ferrolance 3 is 2.1.0 now (Setup)"), std::string::npos) << u.log;
    EXPECT_EQ(u.game.runs().at(1).args, (std::vector<std::string>{"--status", "--write-dir", "/w"}));

    Update never;
    // There is no [status] section, so the version never changes and the one-second wait runs out.
    done = never.run("[update]\nprint {\"done\":true,\"ok\":true,\"pending\":\"Setup\"}\n", 1);
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.text, "The update did not finish.");
    EXPECT_NE(never.log.find("its update did not finish in 1 s (its status never showed it)"), std::string::npos)
        << never.log;

    Update failed;
    // The status's update_failed text becomes the player's sentence.
    done = failed.run("[update]\nprint {\"done\":true,\"ok\":true,\"pending\":\"Setup\"}\n"
                      "[status]\nprint {\"kit\":1,\"game\":\"ferro3\",\"version\":\"2.0.0\",\"update_failed\":\"The "
                      "installer failed.\"}\n");
    EXPECT_EQ(done.text, "The installer failed.");
}

TEST(AskUpdate, hand_off_to_a_helper_waits_while_its_path_exists)
{
    Update u;
    std::string helper = (u.dir / "helper.lock").string();
    // The helper finishes once the launcher is waiting for it.
    std::string go = (u.dir / "go").string();
    // The helper ends only once the go file exists, and the callback writes it when the wait
    // begins. A single status ask is expected, after the helper's path is gone.
    Done done = u.run("[update]\nspawn-helper " + helper + " " + go +
                          " 2.1.0\n"
                          "print {\"done\":true,\"ok\":true,\"pending\":\"Setup\",\"helper\":\"" +
                          helper + "\"}\n",
                      600, [&](double, const std::string& words) {
                          if (words == "Finishing the update")
                              fl3test::write_file(go, "");
                          return true;
                      });
    EXPECT_TRUE(done.ok) << done.text << "\n" << u.log;
    EXPECT_EQ(u.status_asks(), 1);
    EXPECT_NE(u.log.find("waiting for " + helper), std::string::npos) << u.log;

    Update gone;
    // The helper path never exists, and the status run exits 3 without printing anything.
    done = gone.run("[update]\nprint {\"done\":true,\"ok\":true,\"pending\":\"Setup\",\"helper\":\"" +
                    (gone.dir / "none").string() + "\"}\n[status]\nexit 3\n");
    EXPECT_EQ(done.text, "The update did not finish.");
    EXPECT_NE(gone.log.find("Ferrolance 3's update did not finish: no status after it"), std::string::npos) << gone.log;

    Update still;
    done = still.run("[update]\nprint {\"done\":true,\"ok\":true,\"pending\":\"Setup\",\"helper\":\"" +
                     (still.dir / "none").string() + "\"}\n");
    EXPECT_EQ(done.text, "The update did not finish.");
    EXPECT_NE(still.log.find("Ferrolance 3's update did not finish: still 1.0.0"), std::string::npos) << still.log;
}

TEST(AskUpdate, stopping_the_wait)
{
    Update u;
    // Refusing "Finishing the update" stops the wait. Done is canceled, yet its text says the
    // update goes on.
    Done done = u.run("[update]\nprint {\"done\":true,\"ok\":true,\"pending\":\"Setup\"}\n", 5,
                      [](double, const std::string& words) { return words != "Finishing the update"; });
    EXPECT_FALSE(done.ok);
    EXPECT_TRUE(done.canceled);
    EXPECT_EQ(done.text, "The update goes on by itself; look again in a moment.");
    EXPECT_NE(u.log.find("Ferrolance 3: stopped waiting for its update"), std::string::npos);
}
