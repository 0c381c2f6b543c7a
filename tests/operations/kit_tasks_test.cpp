// The game-files job bodies against the fake game's setup tasks: what each one hands the launcher
// (its Result and the shared answer), and the copies listing's lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "operations/kit_tasks.h"
#include "support/fake_game.h"
#include "support/temp_dir.h"

namespace {

// What one run of a job left behind: its Result and every Progress report it made, in the order
// they came.
struct Ran {
    sdlfe::own::Result result;
    std::vector<sdlfe::own::Progress> progress;
};

// Calls the job with a progress callback that records each report and answers go_on. With go_on
// false, the first report is answered with a stop, and the cancel test depends on that.
Ran run(const sdlfe::own::Job& job, bool go_on = true)
{
    Ran ran;
    // The job is called directly and hands back its Result, so the reference capture of ran lasts
    // for the whole run.
    ran.result = job([&](const sdlfe::own::Progress& progress) {
        ran.progress.push_back(progress);
        return go_on;
    });
    return ran;
}

} // namespace

// The last argument of served_task_job picks the message. When true, as for the look, the message
// comes from "words". When false, it comes from "summary", so the install's "unused" words are
// ignored. Either way, "where" fills result.where and the answer takes the kit's "path".
TEST(ServedTask, a_look_carries_the_kits_words_and_other_tasks_its_summary)
{
    fl3test::TempDir dir;
    fl3test::FakeGame game(dir / "g");
    // Each "[setup ...]" section is the fake's reply to that argument. A print line is a JSON
    // answer, and "exit 3" ends the run with that status and no final answer.
    game.script("[setup --look]\n"
                "print {\"done\":false,\"stage\":\"Reading\",\"at\":500000,\"message\":\"disc 1\"}\n"
                "print {\"done\":true,\"ok\":true,\"words\":\"A boxed copy.\",\"summary\":\"Looked.\","
                "\"where\":\"/w\",\"path\":\"/d\"}\n"
                "[setup --install]\n"
                "print {\"done\":true,\"ok\":true,\"words\":\"unused\",\"summary\":\"Installed.\",\"where\":\"/i\"}\n"
                "[setup --add]\nexit 3\n");

    auto answer = std::make_shared<qxkit::SetupMessage>();
    Ran look = run(sdlfe::served_task_job(game.path(), {"--look", "/d", "--write-dir", "/wd"}, answer, true));
    EXPECT_TRUE(look.result.ok);
    EXPECT_EQ(look.result.message, "A boxed copy.");
    EXPECT_EQ(look.result.where, "/w");
    EXPECT_EQ(answer->path, "/d");
    // The fake records each start's arguments, and the job puts "--setup" ahead of the ones it was
    // given.
    EXPECT_EQ(game.runs().back().args, (std::vector<std::string>{"--setup", "--look", "/d", "--write-dir", "/wd"}));

    answer = std::make_shared<qxkit::SetupMessage>();
    Ran install = run(sdlfe::served_task_job(game.path(), {"--install", "/d"}, answer, false));
    EXPECT_TRUE(install.result.ok);
    EXPECT_EQ(install.result.message, "Installed.");
    EXPECT_EQ(install.result.where, "/i");

    answer = std::make_shared<qxkit::SetupMessage>();
    // A kit that exits with status 3 and no final answer is a failure, not a cancel, and its
    // message sends the player to the log.
    Ran add = run(sdlfe::served_task_job(game.path(), {"--add", "/d"}, answer, false));
    EXPECT_FALSE(add.result.ok);
    EXPECT_FALSE(add.result.cancelled);
    EXPECT_EQ(add.result.message, "Its setup closed with an error; see fl3launcher.log.");
}

// The callback answers false to the first report. The fake then waits until cancelled and exits
// with status 0. Even so, the result is cancelled and not ok, with "Stopped." as its message.
TEST(ServedTask, cancel_stops_the_kit_and_says_so)
{
    fl3test::TempDir dir;
    fl3test::FakeGame game(dir / "g");
    game.script("[setup --look]\nprint {\"done\":false,\"stage\":\"Reading\"}\nhang\non-cancel exit 0\n");
    auto answer = std::make_shared<qxkit::SetupMessage>();
    Ran look = run(sdlfe::served_task_job(game.path(), {"--look", "/d"}, answer, true), false);
    EXPECT_FALSE(look.result.ok);
    EXPECT_TRUE(look.result.cancelled);
    EXPECT_EQ(look.result.message, "Stopped.");
}

TEST(KitLook, searches_when_no_path_was_given_and_fills_what_the_answer_left_out)
{
    fl3test::TempDir dir;
    // The second argument names the fake's program file.
    fl3test::FakeGame game(dir / "k", "kindling.exe");
    struct Row {
        const char* label;
        std::string path;
        std::string script;
        bool ok;
        std::string message;
        std::string answer_path;
        std::string answer_where;
        // runs counts how many times the fake was started for the row: one for a search or a look
        // alone, two for a search followed by a look.
        int runs;
    };
    // An empty path makes the job search first. A search that finds no path ends with its summary
    // as the message. A found copy not used in place gets both path and where set to the found
    // folder. A picked copy marked in_place keeps the kit's own where.
    const Row rows[] = {
        {"a search that finds nothing ends without a look", "",
         "[setup --search]\nprint {\"done\":true,\"ok\":true,\"summary\":\"No disc found.\"}\n", false,
         "No disc found.", "", "", 1},
        {"a search that fails", "", "[setup --search]\nprint {\"done\":true,\"ok\":false,\"summary\":\"Broken.\"}\n",
         false, "Broken.", "", "", 1},
        {"the found copy is looked at; a copy not used in place is set up from where it lies", "",
         "[setup --search]\nprint {\"done\":true,\"ok\":true,\"path\":\"/media/cd\"}\n"
         "[setup --look]\nprint {\"done\":true,\"ok\":true,\"words\":\"The CD.\"}\n",
         true, "The CD.", "/media/cd", "/media/cd", 2},
        {"a picked copy used in place keeps the kit's where", "/pick",
         "[setup --look]\nprint {\"done\":true,\"ok\":true,\"words\":\"In place.\",\"in_place\":true,"
         "\"where\":\"/games/k\"}\n",
         true, "In place.", "/pick", "/games/k", 1},
        {"a look the kit refuses", "/pick",
         "[setup --look]\nprint {\"done\":true,\"ok\":false,\"summary\":\"Not this game.\"}\n", false, "Not this game.",
         "", "", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Removing the log makes runs() below count only this row's starts.
        std::filesystem::remove(game.log_path());
        game.script(row.script);
        auto answer = std::make_shared<qxkit::SetupMessage>();
        Ran ran = run(sdlfe::kit_look_job(game.path(), row.path, answer, 30));
        EXPECT_EQ(ran.result.ok, row.ok);
        EXPECT_EQ(ran.result.message, row.message);
        // The answer's path and where are only checked when the row succeeds.
        if (row.ok) {
            EXPECT_EQ(answer->path, row.answer_path);
            EXPECT_EQ(answer->where, row.answer_where);
        }
        EXPECT_EQ(static_cast<int>(game.runs().size()), row.runs);
    }
}

// A kit answering ok:false fails the job, and its summary becomes the message. The arguments pass
// through unchanged after "--setup".
TEST(KitInstall, is_ok_only_when_the_kit_answered_ok)
{
    fl3test::TempDir dir;
    fl3test::FakeGame game(dir / "k", "kindling.exe");
    game.script("[setup --install]\nprint {\"done\":true,\"ok\":false,\"summary\":\"No room.\"}\n");
    Ran ran = run(sdlfe::kit_install_job(game.path(), {"--install", "/cd", "--folder", "/to"}));
    EXPECT_FALSE(ran.result.ok);
    EXPECT_EQ(ran.result.message, "No room.");
    EXPECT_EQ(game.runs().back().args, (std::vector<std::string>{"--setup", "--install", "/cd", "--folder", "/to"}));
}

// Empty data reads as "unknown" and an empty missing list as "nothing missing". in_use adds ", in
// use", and two missing parts are joined with "and".
TEST(CopiesListing, lines_name_the_version_use_and_what_is_missing)
{
    // Builds a SetupMessage from the four fields, turns it into a served copy and formats that
    // copy's log line.
    auto line = [](const char* copy, const char* data, bool in_use, std::vector<std::string> missing) {
        qxkit::SetupMessage message;
        message.copy = copy;
        message.data = data;
        message.in_use = in_use;
        message.missing = std::move(missing);
        return sdlfe::served_copy_log_line(sdlfe::served_copy(message));
    };
    EXPECT_EQ(line("/a", "", false, {}), "copy /a: unknown, nothing missing");
    EXPECT_EQ(line("/b", "1.2", true, {"music", "movies"}), "copy /b: 1.2, in use, missing music and movies");
}
