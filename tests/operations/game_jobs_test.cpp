/*
 * Tests the launcher's game jobs (uninstall, unlink, path refusal, deferred and queued installs,
 * the needs dialog, file checks and UPDATE ALL) by setting fields of a Launcher made by the
 * LauncherTest fixture, calling one operation inside logged(), and checking the status line,
 * screen, job, fl3.cfg and log. A job that starts is run to its end with finish_job(), which lets
 * the launcher take its result. A game counts as running when a real child process sits in its
 * running slot, and TearDown ends those processes before the base teardown.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL_process.h>
#include <SDL3/SDL_timer.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "games/copy_fixture.h"
#include "operations/launcher_fixture.h"
#include "screens/progress_texts.h"
#include "support/folder_tree.h"
#include "support/started_games.h"

namespace fs = std::filesystem;
using namespace fl3test;
using sdlfe::Launcher;

namespace {

// Fixture whose options put the write folder and the fl3 and ewk programs under the test folder;
// tests change options before make() where they need otherwise.
class GameJobs : public LauncherTest {
protected:
    // Runs before any test body, so each make() call sees these paths.
    void SetUp() override
    {
        options.write_dir = (dir / "write").string();
        options.fl3_program = (dir / "fl3/fl3.exe").string();
        options.ewk_program = (dir / "ewk/ewk.exe").string();
    }

    void TearDown() override
    {
        // end_started_games needs the launcher, so it runs before the base TearDown, and only when
        // the test made one.
        if (launcher)
            end_started_games(*launcher);
        LauncherTest::TearDown();
    }

    // A game process in the game's running slot, as a started game would be.
    void start_running(int game)
    {
        // A 60-second sleep outlives any one test, so the slot keeps a live process until TearDown
        // ends it.
        const char* args[] = {"sleep", "60", nullptr};
        launcher->running[game].process = SDL_CreateProcess(args, false);
        // On failure SDL_GetError carries the reason into the test output.
        ASSERT_NE(launcher->running[game].process, nullptr) << SDL_GetError();
    }

    // The game's release verdict offers `tag` (a release with no file: its install fails at once).
    void offer(int game, const std::string& tag)
    {
        // Only the verdict and tag are set; the rest of the release keeps its default values.
        launcher->game_checks[game].verdict = upgrades::update::GameCheck::offered;
        launcher->game_checks[game].release.tag = tag;
    }

    std::string config() const { return read_file(dir / "write/fl3.cfg"); }

    // The configuration file's lines without their endings (a new file takes CR LF ones).
    std::vector<std::string> config_lines() const
    {
        // The text is split on LF alone and each CR is dropped, so "a=1\r\nb=\r\n" gives {"a=1",
        // "b="}; a last line with no LF is never pushed.
        std::vector<std::string> lines;
        std::string line;
        for (const char c : config()) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else if (c != '\r') {
                line += c;
            }
        }
        return lines;
    }
};

} // namespace

TEST_F(GameJobs, uninstall_is_refused_while_the_game_runs)
{
    Launcher& l = make();
    make_folder_tree(dir / "games/fl3", joined({game_folder_records(), old_copy()}));
    l.games_dir.configured[0] = (dir / "games/fl3").string();
    l.launcher_copy[0] = true;
    l.page_game = 0;
    start_running(0);
    // Both ways of uninstalling meet the running check first, so neither the uninstaller plan nor
    // the linked copy is touched.
    for (const bool linked : {false, true}) {
        l.uninstall_linked = linked;
        l.copies[0].linked_program = (dir / "elsewhere/fl3.exe").string();
        l.removal_plans[0].kind = sdlfe::games::RemovalPlan::uninstaller;
        const std::string log = logged([&] { l.uninstall_go(false); });
        EXPECT_FALSE(l.work);
        EXPECT_EQ(l.status_line, "Nothing was removed: it is running: close the game and try again.");
        EXPECT_FALSE(l.status_good);
        EXPECT_NE(log.find("fl3: launcher: Nothing was removed: it is running"), std::string::npos) << log;
    }
    // The game's program still on disk shows that neither pass removed anything.
    EXPECT_TRUE(fs::exists(dir / "games/fl3/fl3.exe"));
}

// A confirmed uninstall of the launcher's own copy runs as a job on the work screen, and its end
// returns to the game page with the confirmation cleared.
TEST_F(GameJobs, uninstall_of_a_launcher_copy_comes_back_to_the_game_page)
{
    Launcher& l = make();
    make_folder_tree(dir / "games/fl3", joined({game_folder_records(), old_copy()}));
    l.games_dir.configured[0] = (dir / "games/fl3").string();
    l.launcher_copy[0] = true;
    l.page_game = 0;
    l.uninstall_confirm = true;
    logged([&] { l.uninstall_go(false); });
    ASSERT_TRUE(l.work);
    EXPECT_EQ(l.work->title, "UNINSTALLING FERROLANCE 3");
    EXPECT_EQ(l.screen, sdlfe::screen_work);
    finish_job();
    EXPECT_EQ(l.status_line, "Ferrolance 3 was uninstalled. Your pilots, saves, settings and mods are kept.");
    EXPECT_TRUE(l.status_good);
    EXPECT_EQ(l.screen, sdlfe::screen_game);
    EXPECT_FALSE(l.uninstall_confirm);
    EXPECT_FALSE(fs::exists(dir / "games/fl3/fl3.exe"));
}

TEST_F(GameJobs, unlink_writes_both_keys_and_deletes_nothing)
{
    Launcher& l = make();
    l.page_game = 0;
    // With no linked program, unlink writes no key, so the configuration file stays empty.
    logged([&] { l.unlink(0); }); // no linked copy: nothing happens
    EXPECT_EQ(config(), "");
    write_file(dir / "elsewhere/fl3.exe", "a program");
    l.copies[0].linked_program = (dir / "elsewhere/fl3.exe").string();
    const std::string log = logged([&] { l.unlink(0); });
    // link_fl3 is emptied and unlinked_fl3 keeps the old path, in that order.
    EXPECT_EQ(config_lines(),
              (std::vector<std::string>{"link_fl3=", "unlinked_fl3=" + (dir / "elsewhere/fl3.exe").string()}))
        << config();
    EXPECT_NE(log.find("fl3: launcher: games: fl3: unlinked " + (dir / "elsewhere/fl3.exe").string()),
              std::string::npos)
        << log;
    EXPECT_EQ(l.status_line, "Unlinked. Nothing was deleted.");
    EXPECT_TRUE(l.status_good);
    // Unlinking only forgets the copy: its program stays where it was.
    EXPECT_TRUE(fs::exists(dir / "elsewhere/fl3.exe"));
}

// A path with a line break would add a line of its own to fl3.cfg or a record: it is refused
// before anything is written.
TEST_F(GameJobs, a_path_with_a_line_break_is_refused_before_any_write)
{
    Launcher& l = make();
    write_file(dir / "write/fl3.cfg", "install=/old\n");
    l.page_game = 0;
    // One path with an LF that would inject a link_fl3 line, and one with a lone CR; both must be
    // refused.
    for (const char* path : {"/games/a\nlink_fl3=/evil", "/games/a\rb"}) {
        // Every pick purpose checks the path before it writes, starts a job or changes the status.
        for (const int purpose : {sdlfe::pick_link, sdlfe::pick_game_folder, sdlfe::pick_download}) {
            SCOPED_TRACE(purpose);
            l.status_line.clear();
            logged([&] { l.picked(purpose, path); });
            EXPECT_EQ(l.status_line, "That path can't be used: its name holds a line break. Rename it and try again.");
            EXPECT_FALSE(l.status_good);
            EXPECT_FALSE(l.work);
        }
        // The found-game helpers refuse the same paths, leaving the main install unfound and the
        // expansion folder empty.
        logged([&] { l.use_found_main_game(path, "1.0", "Found it."); });
        EXPECT_FALSE(l.main_install.found);
        logged([&] { l.use_found_expansion(path, "Found it."); });
        EXPECT_TRUE(l.expansion_install.folder.empty());
    }
    // The file is byte for byte what it was, so no refused path reached it.
    EXPECT_EQ(config(), "install=/old\n");
}

TEST_F(GameJobs, an_update_while_the_game_runs_waits_for_its_exit)
{
    Launcher& l = make();
    offer(0, "v2.0.0");
    start_running(0);
    // A running game turns the update into a deferred one: no job, only the flag and a status
    // line.
    const std::string log = logged([&] { l.install_game_now(0); });
    EXPECT_FALSE(l.work);
    EXPECT_TRUE(l.deferred_update[0]);
    EXPECT_EQ(l.status_line, "Ferrolance 3 updates when it closes.");
    EXPECT_NE(log.find("fl3: launcher: Ferrolance 3 updates when it closes.\n"), std::string::npos) << log;
}

TEST_F(GameJobs, downloads_and_updates_are_ignored_without_an_offered_release)
{
    Launcher& l = make();
    // Every verdict but offered: none of the three entry points logs, starts a job or leaves the
    // main screen.
    for (const auto verdict : {upgrades::update::GameCheck::not_judged, upgrades::update::GameCheck::no_release,
                               upgrades::update::GameCheck::newest}) {
        l.game_checks[0].verdict = verdict;
        l.game_checks[2].verdict = verdict;
        EXPECT_EQ(logged([&] {
                      l.install_or_update(0);
                      l.install_or_update(2);
                      l.install_game_now(0);
                  }),
                  "");
        EXPECT_FALSE(l.work);
        EXPECT_EQ(l.screen, sdlfe::screen_main);
    }
}

TEST_F(GameJobs, needs_dialog_offers_what_can_come_and_waits_for_checks_not_in)
{
    // With no fl3 program, Ferrolance 3 counts as not installed, so Ferrolance 1 Remake (game 2)
    // needs it.
    options.fl3_program.clear();
    Launcher& l = make();
    offer(2, "fl1-v1.0.0");
    offer(0, "v2.0.0");
    // Jackal's Fen's failed check makes it a need that can't be met now, named in the dialog but
    // left out of needed.
    l.game_checks[1].verdict = upgrades::update::GameCheck::check_failed;
    // check_needs returns true when it takes over, either with the dialog or with a wait.
    std::string log = logged([&] { EXPECT_TRUE(l.check_needs(2, false)); });
    // The releases offer no file, so the size is that of Ferrolance 3's original game files.
    std::uint64_t bytes = 0;
    // The sum of the plan's expected bytes is the figure the dialog prints after "Up to".
    for (const sdlfe::StepPlan& step : l.needs_plan(2))
        bytes += step.expected;
    EXPECT_EQ(l.confirm_words, "Ferrolance 1 Remake needs Ferrolance 3. Install both? Up to " +
                                   sdlfe::size_text(bytes) +
                                   ". It also needs Jackal's Fen, which can't be downloaded right now (check the "
                                   "internet connection).");
    EXPECT_EQ(l.confirm_kind, sdlfe::confirm_needs);
    EXPECT_EQ(l.screen, sdlfe::screen_confirm);
    EXPECT_EQ(l.needs_state.game, 2);
    EXPECT_EQ(l.needs_state.needed, std::vector<int>{0});
    EXPECT_NE(log.find("fl3: launcher: needs: fl1 needs jf, which cannot be installed from here now (check the "
                       "internet connection)\n"),
              std::string::npos)
        << log;

    // A check that isn't in yet makes the needs check wait instead of asking.
    l.game_checks[1].verdict = upgrades::update::GameCheck::not_judged;
    l.screen = sdlfe::screen_main;
    log = logged([&] { EXPECT_TRUE(l.check_needs(2, true)); });
    EXPECT_EQ(l.status_line, "Checking Jackal's Fen...");
    EXPECT_EQ(l.needs_choice.waiting_game, 2);
    EXPECT_TRUE(l.needs_choice.waiting_flag);
    EXPECT_TRUE(l.needs_state.needed.empty());
    EXPECT_NE(log.find("fl3: launcher: needs: fl1 waits for Jackal's Fen's check\n"), std::string::npos) << log;

    // Once both needed programs are set, nothing is needed, so check_needs returns false and shows
    // nothing.
    options.fl3_program = "/x/fl3.exe";
    l.game_program(0) = "/x/fl3.exe";
    l.game_program(1) = "/x/fl3jf.exe";
    EXPECT_FALSE(l.check_needs(2, false)); // everything it needs is there
}

// A needed game that became installed while its check was still out is no longer waited for: the
// frame loop's wait tells installed games the way the needs check does, by the game's program.
TEST_F(GameJobs, a_needs_wait_ends_when_the_game_it_waits_for_is_installed_meanwhile)
{
    Launcher& l = make();
    offer(2, "fl1-v1.0.0");
    l.game_checks[1].verdict = upgrades::update::GameCheck::not_judged;
    (void)logged([&] { EXPECT_TRUE(l.check_needs(2, false)); });
    ASSERT_EQ(l.needs_choice.waiting_game, 2);

    // Setting the expansion's program alone marks it installed, and run_automation then ends the
    // wait with waiting_game -1.
    l.game_program(1) = (dir / "jf/fl3jf.exe").string(); // the expansion is installed; its check is not in
    const std::string log = logged([&] { l.run_automation(); });
    EXPECT_EQ(l.needs_choice.waiting_game, -1) << log;
}

TEST_F(GameJobs, a_failed_install_empties_the_queue)
{
    Launcher& l = make();
    l.games_dir.folder = (dir / "games").string();
    offer(0, "v2.0.0");
    offer(4, "ewk-v1.1.0");
    // Kindling waits in the queue behind the Ferrolance 3 update.
    l.install_queue = {4};
    logged([&] { l.install_game_now(0); });
    ASSERT_TRUE(l.work);
    EXPECT_EQ(l.work->kind, sdlfe::job_install);
    EXPECT_EQ(l.work->title, "UPDATING FERROLANCE 3");
    // The usage count is prepared as the job starts and cleared again when the job fails.
    EXPECT_EQ(l.pending_count.kind, "update");
    EXPECT_EQ(l.pending_count.to, "v2.0.0");
    // The offered release has no file, so the install fails, and the failure empties the queue
    // instead of starting game 4.
    const std::string log = finish_job();
    EXPECT_FALSE(l.work); // the queued game was not started
    EXPECT_TRUE(l.install_queue.empty());
    EXPECT_FALSE(l.status_good);
    // The status shows the install result's own text.
    EXPECT_EQ(l.status_line, l.install_done->text);
    EXPECT_TRUE(l.pending_count.kind.empty());
    EXPECT_EQ(l.screen, sdlfe::screen_main);
}

TEST_F(GameJobs, an_installed_release_stops_being_offered)
{
    Launcher& l = make();
    make_folder_tree(dir / "games/fl3", joined({game_folder_records(), new_copy()}));
    l.games_dir.configured[0] = (dir / "games/fl3").string();
    offer(0, "v2.0.0");
    l.original_game = 0;
    sdlfe::games::Done done;
    done.ok = true;
    done.game = upgrades::update::Game::fl3;
    // A successful result makes the copy the launcher's own installed one, sets its program from
    // the configured folder and marks the offered release newest.
    const std::string log = logged([&] { l.take_installed_game(done); });
    EXPECT_TRUE(l.launcher_copy[0]);
    EXPECT_EQ(l.copies[0].kind, sdlfe::copy_installed);
    EXPECT_EQ(l.game_checks[0].verdict, upgrades::update::GameCheck::newest);
    EXPECT_EQ(l.game_program(0), (dir / "games/fl3/fl3.exe").string());
    EXPECT_NE(log.find("fl3: launcher: games: fl3 now v2.0.0 at " + (dir / "games/fl3/fl3.exe").string() + "\n"),
              std::string::npos)
        << log;
}

// The file check's job body reports success, but the text left in file_check turns the end into a
// question instead of an install.
TEST_F(GameJobs, a_file_that_cannot_be_checked_asks_before_it_is_installed)
{
    Launcher& l = make();
    l.file_check = std::make_shared<sdlfe::games::FileCheck>();
    l.file_check->text = "It is not a file of this release, so it can't be checked.";
    l.work = std::make_unique<sdlfe::Work>();
    l.work->kind = sdlfe::job_check_file;
    logged([&] { l.work->start("CHECKING THE FILE", [](const auto&) { return sdlfe::own::Result{true}; }); });
    finish_job();
    EXPECT_EQ(l.confirm_kind, sdlfe::confirm_file_failed);
    EXPECT_EQ(l.screen, sdlfe::screen_confirm);
    EXPECT_EQ(l.confirm_words, "It is not a file of this release, so it can't be checked. Install it anyway? Only "
                               "install a file from someone you trust.");
    EXPECT_TRUE(l.status_line.empty());
}

// UPDATE ALL runs each ticked game's update in turn; a failed game keeps the launcher's own update
// (which restarts it) from running, and the summary names every entry.
TEST_F(GameJobs, update_all_runs_the_games_in_turn_and_holds_the_launcher_back_after_a_failure)
{
    Launcher& l = make();
    l.games_dir.folder = (dir / "games").string();
    for (const int g : {0, 4})
        l.copies[g].kind = sdlfe::copy_installed;
    l.copies[0].record.tag = "v1.0.0";
    l.copies[4].record.tag = "ewk-v1.0.0";
    offer(0, "v2.0.0");
    offer(4, "ewk-v1.1.0");
    l.update_offer = std::make_shared<upgrades::update::Verdict>();
    l.update_offer->release.tag = "v2.5.0";
    // Three entries: the two games with offered releases and the launcher's own update.
    EXPECT_EQ(l.update_all_count(), 3);

    std::string log = logged([&] { l.build_update_all_list(); });
    ASSERT_EQ(l.update_all.entries.size(), 3u);
    // The list is built in mode 1, runs in mode 2 and has ended in mode 3.
    EXPECT_EQ(l.update_all.mode, 1);
    EXPECT_EQ(l.update_all.entries[0].installed, "1.0.0");
    EXPECT_EQ(l.update_all.entries[1].offered, "1.1.0");
    EXPECT_EQ(l.update_all.entries[2].name, "Ironmark launcher");
    EXPECT_EQ(l.update_all.entries[2].installed, "2.4.1");
    // The launcher's own entry is always last, since its update restarts the launcher.
    EXPECT_EQ(l.update_all_entry_text(l.update_all.entries[2]), "last: it restarts");
    EXPECT_NE(log.find("fl3: launcher: update all: Ferrolance 3 2.0.0\n"), std::string::npos) << log;

    log = logged([&] { l.plan_update_all(); });
    ASSERT_TRUE(l.work);
    EXPECT_EQ(l.update_all.mode, 2);
    EXPECT_EQ(l.update_all.running_entry, 0);
    EXPECT_EQ(l.screen, sdlfe::screen_main);
    EXPECT_EQ(l.job_meter->title, "Updates");
    EXPECT_NE(log.find("fl3: launcher: update all: Ferrolance 3 2.0.0: at work\n"), std::string::npos) << log;

    // A failed entry records why and the run goes on to the next entry.
    log = finish_job(); // Ferrolance 3 fails; Kindling starts
    EXPECT_EQ(l.update_all.entries[0].state, Launcher::entry_failed);
    EXPECT_EQ(l.update_all.entries[0].why, "this release of Ferrolance 3 has no file for this computer");
    ASSERT_TRUE(l.work);
    EXPECT_EQ(l.update_all.running_entry, 1);

    log = finish_job(); // Kindling fails too; the launcher's entry waits
    EXPECT_FALSE(l.work);
    EXPECT_EQ(l.update_all.mode, 3);
    // After a failed game the launcher's own update does not run, and its entry reads "not yet".
    EXPECT_EQ(l.update_all_entry_text(l.update_all.entries[2]), "not yet: it restarts");
    EXPECT_NE(log.find("fl3: launcher: update all: ended: Ferrolance 3 2.0.0: failed: this release of Ferrolance 3 "
                       "has no file for this computer; Kindling Vidarod 1.1.0: failed: this release of Kindling "
                       "Vidarod has no file for this computer; Ironmark launcher 2.5.0: not yet: it restarts\n"),
              std::string::npos)
        << log;
}

// Only ticked entries that aren't running start; with none left, no job starts and the list stays
// in mode 1.
TEST_F(GameJobs, update_all_with_nothing_ticked_starts_nothing)
{
    Launcher& l = make();
    l.copies[0].kind = sdlfe::copy_installed;
    offer(0, "v2.0.0");
    l.copies[4].kind = sdlfe::copy_installed;
    offer(4, "ewk-v1.1.0");
    start_running(4);
    logged([&] { l.build_update_all_list(); });
    ASSERT_EQ(l.update_all.entries.size(), 2u);
    // A running game's entry is marked when the list is built, not when the run starts.
    EXPECT_TRUE(l.update_all.entries[1].running);
    EXPECT_EQ(l.update_all_entry_text(l.update_all.entries[1]), "running: close it to update");
    l.update_all.entries[0].ticked = false;
    logged([&] { l.plan_update_all(); });
    EXPECT_FALSE(l.work);
    EXPECT_EQ(l.update_all.mode, 1);
    EXPECT_EQ(l.update_all_entry_text(l.update_all.entries[0]), "left for now");
    // An unticked entry reads "left for now"; a running one reads "skipped: it's running".
    EXPECT_EQ(l.update_all_entry_text(l.update_all.entries[1]), "skipped: it's running");
}
