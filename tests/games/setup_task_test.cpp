/*
 * Tests kit_setup and read_setup_message. kit_setup runs a game program with "--setup" before the
 * given arguments and reads each printed line as a setup message. It passes each non-final message
 * to a progress callback and keeps the last message in an out-parameter. It returns true when a
 * final message with "done" set arrived, and otherwise fills in a summary saying why. run_task
 * scripts the fake game's "[setup --install]" section, runs the setup and collects the outcome;
 * read_setup_message is tested line by line on its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "games/setup_task.h"
#include "support/fake_game.h"
#include "support/temp_dir.h"

using qxkit::SetupMessage;
using Strings = std::vector<std::string>;

namespace {

// `answered` is kit_setup's result, `last` the message it left, `each` every progress message
// passed on, and `log` what the run printed.
struct Task {
    bool answered = false;
    SetupMessage last;
    std::vector<SetupMessage> each;
    std::string log;
};

// `stop_after` below 0 never asks for a stop. Otherwise the keep-going callback returns true for
// its first `stop_after` calls and then false; with 2, `asked` goes 0 and 1 (true), then 2
// (false).
Task run_task(const fl3test::FakeGame& game, const std::string& section, int seconds = 10, int stop_after = -1)
{
    game.script("[setup --install]\n" + section);
    Task task;
    int asked = 0;
    testing::internal::CaptureStdout();
    // The third argument is the time limit in seconds, and the callback after it decides whether
    // to keep going.
    task.answered = sdlfe::games::kit_setup(
        game.path(), {"--install", "/media/disc"}, seconds,
        [&](const SetupMessage&) { return stop_after < 0 || asked++ < stop_after; }, task.last,
        [&](const SetupMessage& message) { task.each.push_back(message); });
    task.log = testing::internal::GetCapturedStdout();
    return task;
}

} // namespace

TEST(SetupTask, passes_progress_on_and_holds_the_final_message)
{
    fl3test::TempDir dir;
    fl3test::FakeGame game(dir / "fl3");
    // Of these lines, three are not passed on: plain words, a message without "done", and a
    // cut-off object. The line ending in CR LF counts.
    Task task = run_task(game, "print {\"done\":false,\"at\":250000,\"stage\":\"copy\"}\n"
                               "print plain words\n"
                               "print {\"at\":1}\n"
                               "print {\"done\":false,\"at\":\n"
                               "print-crlf {\"done\":false,\"at\":0.5,\"message\":\"m\"}\n"
                               "print {\"done\":true,\"ok\":true,\"path\":\"/g\",\"in_place\":true,"
                               "\"missing\":[\"a\",1,\"b\"],\"words\":\"w\",\"where\":\"x\"}\n");
    ASSERT_TRUE(task.answered) << task.last.summary;
    ASSERT_EQ(task.each.size(), 2u);
    // 250000 is read as 0.25 of the way.
    EXPECT_DOUBLE_EQ(task.each[0].at, 0.25);
    EXPECT_EQ(task.each[0].stage, "copy");
    // The CR LF line gave "at":0.5, and the test expects it to reach the callback as 0.
    EXPECT_DOUBLE_EQ(task.each[1].at, 0);
    EXPECT_EQ(task.each[1].message, "m");
    EXPECT_TRUE(task.last.done);
    EXPECT_TRUE(task.last.ok);
    EXPECT_TRUE(task.last.in_place);
    EXPECT_EQ(task.last.path, "/g");
    // The number 1 is dropped from "missing", leaving only the two strings.
    EXPECT_EQ(task.last.missing, (Strings{"a", "b"}));
    EXPECT_EQ(task.last.words, "w");
    EXPECT_EQ(task.last.where, "x");
    // A setup that answers prints nothing.
    EXPECT_EQ(task.log, "");
    ASSERT_EQ(game.runs().size(), 1u);
    // "--setup" goes in front of the caller's arguments, and the program runs exactly once.
    EXPECT_EQ(game.runs()[0].args, (Strings{"--setup", "--install", "/media/disc"}));
}

TEST(SetupTask, words_a_run_without_a_final_message)
{
    fl3test::TempDir dir;
    fl3test::FakeGame game(dir / "fl3");
    const std::string program = game.path();
    // For each way a run can end without a final message: the summary the player sees, whether it
    // counts as cancelled, and the exact printed line.
    struct Row {
        const char* label;
        std::string section;
        int seconds;
        int stop_after;
        std::string summary;
        bool cancelled;
        std::string log;
    };
    const Row rows[] = {
        {"a final message without a line feed", "put {\"done\":true,\"ok\":true}\n", 10, -1,
         "Its setup stopped unexpectedly; see fl3launcher.log.", false,
         "fl3: launcher: games: " + program + " ended without an answer, exit 0 (0x00000000)\n"},
        {"an error exit", "print {\"done\":false}\nexit 1\n", 10, -1,
         "Its setup closed with an error; see fl3launcher.log.", false,
         "fl3: launcher: games: " + program + " ended without an answer, exit 1 (0x00000001)\n"},
        {"a crash", "crash\n", 10, -1, "Its setup stopped unexpectedly; see fl3launcher.log.", false,
         "fl3: launcher: games: " + program + " ended without an answer, exit -6 (0xfffffffa)\n"},
        {"the time limit", "hang\n", 1, -1, "Its setup did not answer.", false, ""},
        {"a cancel it honours", "hang\non-cancel print {\"done\":false,\"stage\":\"stopping\"}\n", 0, 2, "Stopped.",
         true, ""},
        {"only lines that are not messages", "print {\"ok\":true}\nprint [1]\nprint {\"done\":[true]}\n", 10, -1,
         "Its setup stopped unexpectedly; see fl3launcher.log.", false,
         "fl3: launcher: games: " + program + " ended without an answer, exit 0 (0x00000000)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Task task = run_task(game, row.section, row.seconds, row.stop_after);
        EXPECT_FALSE(task.answered);
        EXPECT_FALSE(task.last.done);
        EXPECT_EQ(task.last.summary, row.summary);
        EXPECT_EQ(task.last.cancelled, row.cancelled);
        EXPECT_EQ(task.log, row.log);
    }
}

TEST(SetupTask, a_final_message_after_a_cancel_is_the_answer)
{
    fl3test::TempDir dir;
    fl3test::FakeGame game(dir / "fl3");
    // A final message printed in answer to the cancel still counts as the answer, and its own
    // summary and cancelled flag are kept.
    Task task = run_task(game, "hang\non-cancel print {\"done\":true,\"cancelled\":true,\"summary\":\"s\"}\n", 0, 1);
    EXPECT_TRUE(task.answered);
    EXPECT_TRUE(task.last.cancelled);
    EXPECT_EQ(task.last.summary, "s");
}

TEST(SetupTask, names_a_program_that_cannot_start)
{
    fl3test::TempDir dir;
    SetupMessage last;
    // The earlier summary must be replaced, not added to.
    last.summary = "earlier";
    EXPECT_FALSE(sdlfe::games::kit_setup(dir.str() + "/missing.exe", {"--describe"}, 10,
                                         [](const SetupMessage&) { return true; }, last, {}));
    EXPECT_EQ(last.summary.rfind("It did not start: ", 0), 0u) << last.summary;
    EXPECT_EQ(last.summary.back(), '.');
    // Something must stand between the prefix and the closing period: the reason the program did
    // not start.
    EXPECT_GT(last.summary.size(), std::string("It did not start: .").size());
}

TEST(SetupTask, reads_message_lines_by_their_rules)
{
    // For each line: whether it is read as a message at all and, if so, the done flag and the
    // fraction it gives.
    struct Row {
        const char* line;
        bool read;
        bool done;
        double at;
    };
    const Row rows[] = {
        {R"({"done":true})", true, true, 0},
        {R"({"done":"true"})", true, true, 0},
        {R"({"done":1})", true, false, 0},
        {R"({"done":True})", true, false, 0},
        {R"({"done":false,"at":500000})", true, false, 0.5},
        {"{\"done\":false}\r", true, false, 0},
        {R"({"done":[true]})", false, false, 0},
        {R"({"at":1})", false, false, 0},
        {R"({"done":true} {})", false, false, 0},
        {"not json", false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        SetupMessage message;
        // A line that is not read must leave the message as it was; the marker stage shows any
        // write.
        message.stage = "untouched";
        EXPECT_EQ(qxkit::read_setup_message(row.line, message), row.read);
        if (!row.read) {
            EXPECT_EQ(message.stage, "untouched");
            continue;
        }
        EXPECT_EQ(message.done, row.done);
        EXPECT_DOUBLE_EQ(message.at, row.at);
    }
}
