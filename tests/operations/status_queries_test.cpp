/*
 * These tests run fake games with "--status" and check what the launcher does with their answers.
 * A status is asked either at once through ask_status, or on a thread through ask_later, whose
 * result collect_later_asks takes in. During start-up, ask_status also runs on status_threads, and
 * their answers wait in status_incoming until the start-up takes them. The cases cover the
 * arguments each game gets, every kind of bad answer, programs that must not be run, one thread
 * per game, and a program replaced while its thread runs.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL_timer.h>

#include <string>
#include <vector>

#include "operations/launcher_fixture.h"
#include "support/fake_game.h"
#include "support/scoped_env.h"

namespace {

using Args = std::vector<std::string>;

// This is the reason kept in status_text and logged when a program lacks the stamp.
const std::string not_stamped = "not asked: its program file carries no version of ours";

class StatusQueries : public fl3test::LauncherTest {
protected:
    // The write folder is set before each test calls make(), so the main game's ask carries
    // "--write-dir".
    void SetUp() override { options.write_dir = (dir / "write").string(); }

    // Waits until the game's later ask is ready, then takes it in (the press is not carried out).
    void take_later(int game, bool act = false)
    {
        // The ask's ready flag is polled every 5 ms, with a 60 s deadline. The loop ends at once
        // when no later ask exists for the game, and collect_later_asks runs either way.
        const Uint64 deadline = SDL_GetTicks() + 60000;
        while (launcher->later_asks[game] && !launcher->later_asks[game]->ready.load() && SDL_GetTicks() < deadline)
            SDL_Delay(5);
        // act is passed straight through, so the default false takes the answer without acting on
        // its press.
        launcher->collect_later_asks(act);
    }
};

} // namespace

TEST_F(StatusQueries, asked_at_once_with_each_games_arguments)
{
    fl3test::FakeGame main(dir / "fl3");
    fl3test::FakeGame expansion(dir / "jf", "fl3jf.exe");
    fl3test::FakeGame remake(dir / "fl1", "fl1.exe");
    options.fl3_program = main.path();
    options.jf_program = expansion.path();
    options.fl1_program = remake.path();
    options.jf_write_dir = (dir / "jf-data").string();
    sdlfe::Launcher& launcher = make();

    struct Row {
        const char* label;
        // An empty folder also sets main_install.found to false, so the remake gets no "--with"
        // for it.
        std::string main_folder;      // empty: the main game is not found
        std::string expansion_folder; // empty: none in use
        Args remake_args;
    };
    // The remake gets one "--with name=folder" pair for each known game, the main game first. With
    // neither known it gets "--status" alone.
    const Row rows[] = {
        {"neither known", "", "", {"--status"}},
        {"the main game only", "/games/fl3", "", {"--status", "--with", "ferro3=/games/fl3"}},
        {"the expansion only", "", "/games/jf", {"--status", "--with", "ferro3-jf=/games/jf"}},
        {"both",
         "/games/fl3",
         "/games/jf",
         {"--status", "--with", "ferro3=/games/fl3", "--with", "ferro3-jf=/games/jf"}},
    };
    for (const Row& row : rows) {
        launcher.main_install.found = !row.main_folder.empty();
        launcher.main_install.folder = row.main_folder;
        launcher.expansion_install.folder = row.expansion_folder;
        // Each ask runs the remake at once and logs exactly one "status ready" line.
        const std::string log = logged([&] { launcher.ask_status(2); });
        EXPECT_EQ(log, "fl3: launcher: games: fl1: status ready\n") << row.label;
        EXPECT_EQ(remake.runs().back().args, row.remake_args) << row.label;
        EXPECT_TRUE(launcher.answered[2] && launcher.asked[2]) << row.label;
    }

    launcher.ask_status(0);
    launcher.ask_status(1);
    // The main game and the expansion each get "--write-dir" with their own folder.
    EXPECT_EQ(main.runs().back().args, (Args{"--status", "--write-dir", options.write_dir}));
    EXPECT_EQ(expansion.runs().back().args, (Args{"--status", "--write-dir", options.jf_write_dir}));

    // Without write folders there is nothing after "--status".
    launcher.options.write_dir.clear();
    launcher.options.jf_write_dir.clear();
    // The variable is set to empty so the arguments depend only on the cleared options.
    fl3test::ScopedEnv usual("FL3_USUAL_FOLDER", "");
    launcher.ask_status(0);
    launcher.ask_status(1);
    EXPECT_EQ(main.runs().back().args, (Args{"--status"}));
    EXPECT_EQ(expansion.runs().back().args, (Args{"--status"}));
}

TEST_F(StatusQueries, bad_answers_give_their_reason_and_nothing_else)
{
    fl3test::FakeGame game(dir / "ewh", "ewh.exe");
    // The variable starts unset; each row then sets its own limit in seconds.
    fl3test::ScopedEnv limit("FL3_STATUS_SECONDS", std::nullopt);
    const int ewh = 6;
    options.write_dir.clear();
    sdlfe::Launcher& launcher = make();
    launcher.program_paths[ewh] = game.path();
    struct Row {
        const char* label;
        std::string script;
        std::string reason_start;
        // Most rows use a 30 s limit. The too-long row needs 120 s and the late row 1 s.
        const char* seconds = "30";
    };
    const Row rows[] = {
        {"not JSON", "[status]\nprint hello there\n", "no status in its answer: hello there"},
        {"a cut object", "[status]\nprint {\"kit\":1,\"game\":\"ewh\",\"version\":\"1\n",
         "no status in its answer: {\"kit\":1,"},
        // Past 16 MiB the output is cut, so an endless answer cannot fill the launcher's memory. Its
        // limit is generous: 17 MiB through a pipe can take half a minute on a busy machine.
        {"too long", "[status]\nprint {\"kit\":1,\"note\":\"" + std::string(17u << 20, 'x') + "\"}\n",
         "no status in its answer: {\"kit\":1,", "120"},
        {"late", "[status]\nhang\n", "no answer in 1 s: stopped", "1"},
        {"an exit", "[status]\nprint oops\nexit 3\n", "it exited 3: oops"},
    };
    for (const Row& row : rows) {
        game.script(row.script);
        limit.set(row.seconds);
        const std::string log = logged([&] { launcher.ask_status(ewh); });
        EXPECT_FALSE(launcher.answered[ewh]) << row.label;
        EXPECT_TRUE(launcher.asked[ewh]) << row.label;
        // rfind with position 0 matches only at the start, so this is a starts-with test.
        EXPECT_EQ(launcher.status_text[ewh].rfind(row.reason_start, 0), 0u)
            << row.label << ": " << launcher.status_text[ewh];
        const std::string line = "fl3: launcher: games: ewh: status no answer (" + launcher.status_text[ewh] + ")\n";
        // The status line must end the log. The failure message prints only the first 300
        // characters, because the too-long row logs megabytes.
        EXPECT_TRUE(log.size() >= line.size() && log.compare(log.size() - line.size(), line.size(), line) == 0)
            << row.label << ": " << log.substr(0, 300);
        // A failed answer leaves files_state at 0.
        EXPECT_EQ(launcher.status[ewh].files_state, 0) << row.label;
    }
}

TEST_F(StatusQueries, a_program_without_our_stamp_is_never_run)
{
    fl3test::FakeGame main(dir / "fl3");
    // stamp("") removes the stamp; the checks below show the program is never run.
    main.stamp("");
    options.fl3_program = main.path();
    sdlfe::Launcher& launcher = make();
    const std::string log = logged([&] { launcher.ask_status(0); });
    EXPECT_EQ(log, "fl3: launcher: games: fl3: status no answer (" + not_stamped + ")\n");
    EXPECT_TRUE(main.runs().empty());
    EXPECT_EQ(launcher.status_text[0], not_stamped);

    // The same on a later thread.
    ASSERT_TRUE(launcher.ask_later(0));
    take_later(0);
    EXPECT_TRUE(main.runs().empty());
    EXPECT_EQ(launcher.status_text[0], not_stamped);
}

TEST_F(StatusQueries, a_game_without_a_program_is_not_asked)
{
    sdlfe::Launcher& launcher = make();
    const std::string log = logged([&] { launcher.ask_status(4); });
    // With no program, nothing is logged and the game is not even marked asked.
    EXPECT_EQ(log, "");
    EXPECT_FALSE(launcher.asked[4]);
    // ask_later refuses and leaves the press at 0.
    EXPECT_FALSE(launcher.ask_later(4, 1));
    EXPECT_EQ(launcher.later_press[4], 0);

    // Checking a game that has no program says it is not installed and is not good.
    launcher.check_game_again(4, 0);
    EXPECT_EQ(launcher.status_line, "Kindling Vidarod is not installed here.");
    EXPECT_FALSE(launcher.status_good);
}

TEST_F(StatusQueries, start_up_threads_answer_every_game_but_the_remake)
{
    fl3test::FakeGame main(dir / "fl3");
    fl3test::FakeGame remake(dir / "fl1", "fl1.exe");
    fl3test::FakeGame rebuild(dir / "fl1r", "fl1r.exe");
    main.script("[status]\nsleep 300\nprint {\"kit\":1,\"game\":\"ferro3\",\"files\":{\"state\":\"incomplete\"}}\n");
    options.fl3_program = main.path();
    options.fl1_program = remake.path();
    options.fl1r_program = rebuild.path();
    options.fl1_game = "/configured/fl1";
    sdlfe::Launcher& launcher = make();
    // With starting set, answers go to status_incoming on status_threads, not into answered and
    // asked.
    launcher.starting = true;
    // The stale folder is cleared as soon as the asks are made, before any thread is joined.
    launcher.fl1_game.files_folder = "stale";
    const std::string log = logged([&] {
        for (int game : {0, 2, 3})
            launcher.ask_status(game);
    });
    EXPECT_EQ(log, "") << "nothing is taken before the threads are joined";
    EXPECT_TRUE(launcher.status_threads[0].joinable());
    // The remake (game 2) gets no thread and is not run at all.
    EXPECT_FALSE(launcher.status_threads[2].joinable());
    EXPECT_TRUE(launcher.status_threads[3].joinable());
    EXPECT_EQ(launcher.fl1_game.files_folder, "");
    launcher.status_threads[0].join();
    launcher.status_threads[3].join();
    EXPECT_TRUE(launcher.status_incoming.answered[0]);
    // The answer "incomplete" is stored as files_state 2.
    EXPECT_EQ(launcher.status_incoming.answers[0].files_state, 2);
    EXPECT_TRUE(launcher.status_incoming.answered[3]);
    EXPECT_TRUE(remake.runs().empty());
    EXPECT_FALSE(launcher.asked[0]) << "the start-up takes the answer, not the thread";
}

TEST_F(StatusQueries, one_later_thread_per_game_and_the_last_press_waits_for_it)
{
    fl3test::FakeGame game(dir / "fl1r", "fl1r.exe");
    game.script("[status]\nhang\n");
    options.fl1r_program = game.path();
    sdlfe::Launcher& launcher = make();

    const std::string log = logged([&] {
        // The second ask replaces the press with 9 and turns checking on, but starts no second
        // thread: only one "asked on its own thread" line is logged.
        EXPECT_TRUE(launcher.ask_later(3, 7));
        EXPECT_TRUE(launcher.ask_later(3, 9, true));
    });
    EXPECT_EQ(log, "fl3: launcher: games: fl1r: status asked on its own thread (30 s)\n");
    EXPECT_TRUE(launcher.later_asks_pending());
    EXPECT_EQ(launcher.later_press[3], 9);
    EXPECT_TRUE(launcher.later_checking[3]);
    // Nothing is taken in yet, so the game is not marked asked.
    EXPECT_FALSE(launcher.asked[3]);
}

TEST_F(StatusQueries, a_later_answer_of_a_program_replaced_meanwhile_is_dropped)
{
    fl3test::FakeGame old_copy(dir / "old", "fl1r.exe");
    fl3test::FakeGame new_copy(dir / "new", "fl1r.exe");
    old_copy.script("[status]\nprint {\"kit\":1,\"game\":\"ferro1\",\"files\":{\"state\":\"missing\"}}\n");
    options.fl1r_program = old_copy.path();
    sdlfe::Launcher& launcher = make();
    ASSERT_TRUE(launcher.ask_later(3, 0, true));
    // The program is changed while the old copy's thread is still out.
    launcher.options.fl1r_program = new_copy.path();
    std::string log = logged([&] { take_later(3, true); });
    // The old copy's answer is dropped unlogged, and a new ask is made for the current program.
    EXPECT_EQ(log, "fl3: launcher: games: fl1r: status asked on its own thread (30 s)\n")
        << "the old answer is not logged; the new program is asked";
    EXPECT_TRUE(launcher.later_checking[3]) << "the checking line carries over";
    // The second take collects the new copy's answer: it ran once, its game is answered, and the
    // checking status line is cleared.
    log = logged([&] { take_later(3, true); });
    EXPECT_EQ(log.rfind("fl3: launcher: games: fl1r: status ready\n", 0), 0u) << log;
    EXPECT_EQ(new_copy.runs().size(), 1u);
    EXPECT_TRUE(launcher.answered[3]);
    EXPECT_EQ(launcher.status_line, "") << "an answered check clears its line";
}

TEST_F(StatusQueries, a_checking_ask_that_gets_no_answer_says_so)
{
    fl3test::FakeGame game(dir / "fl1r", "fl1r.exe");
    game.script("[status]\nexit 2\n");
    options.fl1r_program = game.path();
    sdlfe::Launcher& launcher = make();
    // A check shows and logs "Checking ..." at once and asks on a thread.
    std::string log = logged([&] { launcher.check_game_again(3, 0); });
    EXPECT_EQ(launcher.status_line, "Checking Ferrolance 1 Vidarod...");
    EXPECT_NE(log.find("fl3: launcher: Checking Ferrolance 1 Vidarod...\n"), std::string::npos) << log;
    log = logged([&] { take_later(3, true); });
    // A check that gets no answer replaces its status line with a failure that is not good, and
    // logs the reason "nothing printed".
    EXPECT_EQ(launcher.status_line, "Ferrolance 1 Vidarod did not answer the launcher (see fl3launcher.log).");
    EXPECT_FALSE(launcher.status_good);
    EXPECT_NE(log.find("fl3: launcher: games: fl1r: status no answer (it exited 2: nothing printed)\n"),
              std::string::npos)
        << log;
}
