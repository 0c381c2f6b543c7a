/*
 * Drives Launcher::get_original and finish_original_files for the expansion at index jf, whose
 * program is a fake game. The fake's "[status]" answer decides whether files are fetched at all: a
 * status that does not answer, files that are ready or incomplete, or a setup number of 0 is
 * refused, and each refusal is logged and noted on a planned meter. Catalog sources are counted
 * and filtered by the answered version. A failed or cancelled end is worded for the status line,
 * and the tried mark is cleared again. A main game's new folder outlasts the next locate.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/run_games.h"
#include "common/closing.h"
#include "common/config.h"
#include "launcher/launcher.h"
#include "operations/original_steps.h"
#include "support/fake_game.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

// The expansion's game index, used for game_program, status, marks and files_failure.
constexpr int jf = 1;

// Builds the fake's reply to "[status]": a JSON line with the given files state and setup number.
// The version 1.3.0 is what the catalog test compares compact sources against.
std::string status_line(const std::string& state, int setup)
{
    return "[status]\nprint {\"kit\":1,\"game\":\"ferro3-jf\",\"version\":\"1.3.0\",\"files\":{\"state\":\"" + state +
           "\"},\"setup\":" + std::to_string(setup) + "}\n";
}

// A Launcher whose expansion's program is a fake game in the test's folder.
class OriginalFiles : public testing::Test {
protected:
    // Points the jf program at the fake. The write folder is only named here; the test that needs
    // it creates it.
    void SetUp() override
    {
        sdlfe::LauncherOptions options;
        options.write_dir = dir.str() + "/write";
        launcher = std::make_unique<sdlfe::Launcher>(options);
        launcher->game_program(jf) = game.path();
    }
    // The launcher is destroyed first. Then the closing flag that its destructor sets is cleared,
    // so later tests can still fetch and run.
    void TearDown() override
    {
        launcher.reset();
        sdlfe::set_closing(false);
    }

    // Calls get_original with standard output captured into log, and answers whether a job
    // started.
    bool get(std::string& log)
    {
        testing::internal::CaptureStdout();
        const bool started = launcher->get_original(jf);
        log = testing::internal::GetCapturedStdout();
        return started;
    }

    fl3test::TempDir dir;
    // Members are built in declaration order, so dir exists before the fake is made inside it. The
    // launcher is declared last and so is destroyed first.
    fl3test::FakeGame game{dir / "jf", "fl3jf.exe"};
    std::unique_ptr<sdlfe::Launcher> launcher;
};

} // namespace

// Every refusal starts no job and leaves the screen on main. When a download plan was logged, the
// refusal's reason is logged as a note on the original step, which is "left out". Ready and
// incomplete files give the same refusal.
TEST_F(OriginalFiles, are_refused_with_the_reason_left_on_the_planned_meter)
{
    struct Row {
        const char* label;
        std::string script;
        std::string log;
        std::string note;
    };
    const Row rows[] = {
        {"its status does not answer", "[status]\nexit 3\n",
         "fl3: launcher: original: jf: not fetched: its status did not answer (it exited 3: nothing printed)\n",
         "Jackal's Fen did not say whether it has its game files: GAME FILES on its page finds them"},
        {"it has them", status_line("ready", 2), "fl3: launcher: original: jf: not fetched: it has its game files\n",
         "Jackal's Fen has its game files already: nothing more to download"},
        {"it has some of them", status_line("incomplete", 2),
         "fl3: launcher: original: jf: not fetched: it has its game files\n",
         "Jackal's Fen has its game files already: nothing more to download"},
        {"its setup is its own", status_line("missing", 0),
         "fl3: launcher: original: jf: not fetched: its setup is not one the launcher drives\n",
         "Jackal's Fen sets its game files up itself: GAME FILES on its page"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        game.script(row.script);
        // Logging a plan that holds the original-files steps creates job_meter; that is what the
        // refusal marks as left out.
        std::vector<sdlfe::StepPlan> plan;
        sdlfe::original_files_steps(jf, &plan);
        launcher->log_download_plan("Jackal's Fen", plan);
        std::string log;
        EXPECT_FALSE(get(log));
        EXPECT_EQ(log.substr(0, row.log.size()), row.log);
        EXPECT_NE(log.find("fl3: launcher: job: original:jf left out: " + row.note + " ("), std::string::npos) << log;
        EXPECT_FALSE(launcher->work);
        EXPECT_EQ(launcher->screen, sdlfe::screen_main);
    }
    // Nothing planned, nothing to leave out: the refusal is only logged.
    launcher->job_meter.reset();
    std::string log;
    EXPECT_FALSE(get(log));
    EXPECT_EQ(log, "fl3: launcher: original: jf: not fetched: its setup is not one the launcher drives\n");
}

// The expansion's catalog sources are replaced for one case; the built-in table comes back after.
TEST_F(OriginalFiles, count_and_judge_the_catalog_sources_by_the_answered_version)
{
    using Original = upgrades::update::CatalogGame::Original;
    const Original original{"https://archive.example/jf.zip", "", "jf.zip", "", 700, ""};
    const Original compact{"https://site.example/jf-compact.zip", "", "jf-compact.zip", "", 300, "1.0.0"};
    const Original newer{"https://site.example/jf-compact2.zip", "", "jf-compact2.zip", "", 200, "9.0.0"};
    struct Row {
        const char* label;
        std::vector<Original> original, compact;
        bool started;
        std::string log; // a line the run logs; empty: it logs nothing at all
    };
    const Row rows[] = {
        {"no sources at all", {}, {}, false, ""},
        {"only compact copies for a newer game",
         {},
         {newer},
         false,
         "fl3: launcher: original: jf: not fetched: its compact copies need a newer game than 1.3.0\n"},
        {"one original and two compact copies",
         {original},
         {compact, compact},
         true,
         "fl3: launcher: original: jf: getting its original game files (3 sources: 1 original, 2 compact)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Starts from the built-in catalog and changes only the jf entry. put_run_games makes that
        // copy the one get_original reads.
        upgrades::update::Catalog catalog = upgrades::update::catalog();
        for (upgrades::update::CatalogGame& entry : catalog.games)
            if (entry.key == "jf") {
                entry.original = row.original;
                entry.compact = row.compact;
            }
        ASSERT_TRUE(upgrades::update::put_run_games(catalog));
        // Both "--shared" and "--search" fail here, yet a job still starts whenever sources
        // remain.
        game.script(status_line("missing", 2) + "[setup --shared]\nprint {\"done\":true,\"ok\":false}\n" +
                    "[setup --search]\nprint {\"done\":true,\"ok\":false}\n");
        std::string log;
        EXPECT_EQ(get(log), row.started);
        if (row.log.empty())
            EXPECT_EQ(log, "");
        else
            EXPECT_NE(log.find(row.log), std::string::npos) << log;
        EXPECT_EQ(launcher->work != nullptr, row.started);
        launcher->work.reset(); // cancels and joins a started job
        // Resets the mark the previous run set, so every row starts from the same state.
        launcher->marks.original_tried[jf] = false;
    }
    // Brings the built-in table back for later tests.
    upgrades::update::forget_run_games_for_tests();
}

// With files_on_card set and the game screen showing, the job starts without leaving that screen.
// It keeps the very meter object the install plan made, compared by pointer, and names its steps
// "original:jf" and "setup:jf".
TEST_F(OriginalFiles, from_a_card_keep_the_screen_and_an_install_meter_that_planned_them)
{
    game.script(status_line("missing", 2) + "[setup --shared]\nprint {\"done\":true,\"ok\":false}\n" +
                "[setup --search]\nprint {\"done\":true,\"ok\":false}\n");
    // A release step is planned ahead of the original-files steps, as an install would plan them.
    std::vector<sdlfe::StepPlan> plan{{"release:jf", "the release", 1000, false}};
    sdlfe::original_files_steps(jf, &plan);
    launcher->log_download_plan("Jackal's Fen", plan);
    const sdlfe::StagedProgress* install_meter = launcher->job_meter.get();
    launcher->files_on_card = true;
    launcher->screen = sdlfe::screen_game;
    std::string log;
    ASSERT_TRUE(get(log));
    EXPECT_NE(log.find(" compact), on its card\n"), std::string::npos) << log;
    EXPECT_EQ(launcher->job_meter.get(), install_meter);
    EXPECT_EQ(launcher->screen, sdlfe::screen_game);
    EXPECT_EQ(launcher->work->download_step, "original:jf");
    EXPECT_EQ(launcher->work->setup_step, "setup:jf");
}

// An empty program is refused before the fake is ever started, and nothing is logged.
TEST_F(OriginalFiles, a_game_without_a_program_is_refused_silently)
{
    launcher->game_program(jf).clear();
    std::string log;
    EXPECT_FALSE(get(log));
    EXPECT_EQ(log, "");
    EXPECT_TRUE(game.runs().empty());
}

// The built-in catalog gives two sources here. Setup number 1 makes the launcher skip "--shared".
// The search finds "/copy" and the look marks it in_place, so the look's words become the status
// line and the tried mark stays set.
TEST_F(OriginalFiles, start_the_job_and_take_its_end)
{
    // The player's own copy is used where it is, so nothing is downloaded.
    game.script(status_line("missing", 1) + "[setup --search]\nprint {\"done\":true,\"ok\":true,\"path\":\"/copy\"}\n" +
                "[setup --look]\nprint {\"done\":true,\"ok\":true,\"in_place\":true,\"words\":\"Found "
                "it.\",\"where\":\"/copy\"}\n");
    std::string log;
    ASSERT_TRUE(get(log));
    EXPECT_NE(
        log.find("fl3: launcher: original: jf: getting its original game files (2 sources: 1 original, 1 compact)\n"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("fl3: launcher: original: jf: --shared not asked: its setup (1) does not serve it\n"),
              std::string::npos)
        << log;
    ASSERT_TRUE(launcher->work);
    EXPECT_EQ(launcher->work->kind, sdlfe::job_original_files);
    EXPECT_EQ(launcher->screen, sdlfe::screen_work);
    ASSERT_TRUE(launcher->job_meter);
    EXPECT_TRUE(launcher->job_meter->has_step("original:jf"));

    testing::internal::CaptureStdout();
    launcher->finish_work();
    log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(launcher->work);
    EXPECT_EQ(launcher->status_line, "Found it.");
    EXPECT_TRUE(launcher->status_good);
    EXPECT_EQ(launcher->screen, sdlfe::screen_main);
    EXPECT_NE(log.find("fl3: launcher: original: jf: set up at /copy\n"), std::string::npos) << log;
    EXPECT_TRUE(launcher->marks.original_tried[jf]);
}

// A failed message has its first letter lowercased inside the status line. files_failure keeps the
// message without its ". " ending. A cancel has fixed wording, counts as good, and empties the
// install queue. Both cases clear files_on_card, and the log repeats the message as given.
TEST_F(OriginalFiles, a_failed_or_canceled_end_tells_how_to_try_again)
{
    struct Row {
        const char* label;
        bool canceled;
        std::string message;
        std::string line, failure;
        bool good;
    };
    const Row rows[] = {
        {"failed", false, "The file arrived damaged. ",
         "Jackal's Fen is installed. Its original game files could not be fetched: the file arrived damaged. GET GAME "
         "FILES on its card tries again, or finds your own copy.",
         "The file arrived damaged", false},
        {"canceled", true, "canceled",
         "Jackal's Fen is installed. Getting its original game files was canceled. GET GAME FILES on its card tries "
         "again, or finds your own copy.",
         "Getting the game files was canceled", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // install_done names jf, and the queue holds one waiting entry.
        launcher->install_done = std::make_shared<sdlfe::games::Done>();
        launcher->install_done->game = upgrades::update::Game::jf;
        launcher->install_queue = {3};
        launcher->files_on_card = true;
        // A job already runs, so the queue waits for it unless a cancel empties it.
        launcher->work = std::make_unique<sdlfe::Work>();
        sdlfe::own::Result result;
        result.cancelled = row.canceled;
        result.message = row.message;
        testing::internal::CaptureStdout();
        launcher->finish_original_files(result);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(launcher->status_line, row.line);
        EXPECT_EQ(launcher->status_good, row.good);
        EXPECT_EQ(launcher->files_failure[jf], row.failure);
        EXPECT_FALSE(launcher->files_on_card);
        EXPECT_EQ(launcher->install_queue.empty(), row.canceled);
        launcher->work.reset();
        EXPECT_NE(log.find("fl3: launcher: original: jf: not set up: " + row.message + "\n"), std::string::npos);
    }
}

// The mark that keeps the frame loop from fetching a game's files again without a press is
// cleared by a relocation of the game and by the GET GAME FILES presses, together with the last
// failure; a press that is then refused leaves it cleared.
TEST_F(OriginalFiles, tried_marks_are_cleared_by_a_relocation_and_by_the_presses)
{
    // With the status reading ready, any fetch that follows a clear is refused. So no job starts,
    // and the mark stays cleared for the check.
    game.script(status_line("ready", 1));
    struct Row {
        const char* label;
        std::function<void(sdlfe::Launcher&)> clear;
    };
    const Row rows[] = {
        {"GET GAME FILES on its card", [](sdlfe::Launcher& l) { l.activate(230 + jf); }},
        {"GET GAME FILES on its GAME FILES screen",
         [](sdlfe::Launcher& l) {
             l.screen = sdlfe::screen_find;
             l.own_files_screen = true;
             l.files_game = jf;
             l.activate(240);
         }},
        {"the game is located again", [](sdlfe::Launcher& l) { l.locate_game(jf, true); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row starts from an answered, ready status, a set tried mark and no recorded
        // failure.
        launcher->check_run = true;
        launcher->answered[jf] = true;
        launcher->status[jf].setup = 1;
        launcher->status[jf].version = "1.3.0";
        launcher->status[jf].files_state = sdlfe::games::files_ready;
        launcher->marks.original_tried[jf] = true;
        launcher->files_failure[jf].clear();
        testing::internal::CaptureStdout();
        row.clear(*launcher);
        (void)testing::internal::GetCapturedStdout();
        EXPECT_FALSE(launcher->work) << "its status now says it has its files";
        EXPECT_FALSE(launcher->marks.original_tried[jf]);
    }
}

// The main game's own program set its original files up in a new folder: that folder is the
// game's install folder from then on, so the next locate finds it there, not in the old one.
TEST_F(OriginalFiles, a_main_games_new_folder_is_kept_by_the_next_locate)
{
    // finish_original_files moves main_install to the folder the job reported and stores it under
    // the "install" config key. locate_main_game then finds the game there and updates
    // options.install to match.
    const std::string old_folder = dir.str() + "/old";
    const std::string new_folder = dir.str() + "/new";
    std::filesystem::create_directories(old_folder);
    std::filesystem::create_directories(new_folder);
    // Made first so the "install" key can be stored in the write folder and read back.
    std::filesystem::create_directories(launcher->options.write_dir);
    launcher->options.install = old_folder;
    launcher->install_done = std::make_shared<sdlfe::games::Done>();
    launcher->install_done->game = upgrades::update::Game::fl3;
    launcher->install_done->files_at = new_folder;
    sdlfe::own::Result result;
    result.ok = true;
    testing::internal::CaptureStdout();
    launcher->finish_original_files(result);
    (void)testing::internal::GetCapturedStdout();
    EXPECT_EQ(launcher->main_install.folder, new_folder);
    EXPECT_EQ(sdlfe::read_config_key(launcher->options.write_dir, "install"), new_folder);

    testing::internal::CaptureStdout();
    launcher->locate_main_game();
    (void)testing::internal::GetCapturedStdout();
    EXPECT_TRUE(launcher->main_install.found);
    EXPECT_EQ(launcher->main_install.folder, new_folder);
    EXPECT_EQ(launcher->options.install, new_folder);
}
