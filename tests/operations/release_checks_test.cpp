/*
 * Tests the launcher's update checks end to end. A check run records every game as not asked and
 * still sets the status line. An offline start with no game shows a message instead of a line. A
 * screenshot run checks on the calling thread and caches the release notes. The tests also cover
 * the summary line built from the verdicts, the launcher's own offer surviving a later failed
 * check, and the notes gathered for the update screen. The last test covers the catalog refetch,
 * whose timer counts from the fetch's start and which allows one fetch at a time.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL_timer.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "operations/launcher_fixture.h"
#include "support/http_server.h"
#include "support/local_http.h"
#include "support/release_lists.h"
#include "support/scoped_env.h"

namespace fs = std::filesystem;
using upgrades::update::GameCheck;
using upgrades::update::ReleaseNote;
using upgrades::update::Verdict;

namespace {

// Every test builds its launcher through make() with the options set here, so the notes cache
// lands under the test's own folder.
class ReleaseChecks : public fl3test::LauncherTest {
protected:
    void SetUp() override { options.write_dir = (dir / "write").string(); }

    // For example, key "fl1" gives dir/write/whats-new/fl1.json, which is where the release list
    // for game 2 is cached.
    fs::path cache_file(const std::string& key) const { return dir / "write" / "whats-new" / (key + ".json"); }

    // Each variable starts held at nullopt, and a test that needs one gives it a value through
    // set(), as the offline test does.
    fl3test::ScopedEnv games_api{"FL3_GAMES_API", std::nullopt};
    fl3test::ScopedEnv update_api{"FL3_UPDATE_API", std::nullopt};
    fl3test::ScopedEnv live{"FL3_LIVE_CHECK", std::nullopt};
    fl3test::ScopedEnv offline{"FL3_LAUNCHER_OFFLINE", std::nullopt};
};

} // namespace

TEST_F(ReleaseChecks, a_check_run_asks_nobody)
{
    options.hidden = true;
    sdlfe::Launcher& launcher = make();
    launcher.check_run = true;
    launcher.copies[3].kind = sdlfe::copy_linked; // an installed game is named in the summary
    // This newest verdict is overwritten with check_failed, which shows that a check run resets
    // every game's verdict.
    launcher.game_checks[3].verdict = GameCheck::newest;

    // logged returns what the launcher printed while the lambda ran, so the asserts can look for
    // whole log lines.
    const std::string log = logged([&] { launcher.check_for_updates(); });
    EXPECT_FALSE(launcher.releases_check);
    EXPECT_FALSE(launcher.self_update_check);
    for (const GameCheck& check : launcher.game_checks) {
        EXPECT_EQ(check.verdict, GameCheck::check_failed);
        EXPECT_EQ(check.text, "not asked in a check run");
    }
    EXPECT_NE(log.find("fl3: launcher: games: not asked in a check run\n"), std::string::npos) << log;
    EXPECT_NE(log.find("fl3: launcher: update check at the start: not asked in a check run\n"), std::string::npos)
        << log;
    EXPECT_EQ(launcher.self_update_state, Verdict::check_failed);
    // The line names the launcher and the one linked game, index 3, as not checked. No other copy
    // is linked here, so no other game appears.
    EXPECT_EQ(launcher.status_line,
              "Couldn't check the launcher, Ferrolance 1 Vidarod. Check your connection and try again.");
    EXPECT_FALSE(launcher.status_good);
    EXPECT_FALSE(launcher.checking_updates);
}

// With no copy installed and the offline flag set, the offline message takes the place of the
// status line, which stays empty.
TEST_F(ReleaseChecks, offline_with_no_game_the_message_stands_instead_of_the_line)
{
    offline.set("1");
    sdlfe::Launcher& launcher = make();
    launcher.check_run = true;
    const std::string log = logged([&] { launcher.check_for_updates(); });
    EXPECT_TRUE(launcher.update_all.offline);
    EXPECT_EQ(launcher.offline_message, "Can't connect to the internet, and no game is installed yet.\n\n"
                                        "Check your connection or firewall, then press CHECK FOR UPDATES to try "
                                        "again.");
    EXPECT_EQ(launcher.status_line, "");
    EXPECT_NE(log.find("fl3: launcher: offline: only the installed games listed\n"), std::string::npos) << log;
    EXPECT_NE(log.find("fl3: launcher: Can't connect to the internet"), std::string::npos) << log;
}

TEST_F(ReleaseChecks, a_screenshot_run_checks_at_once_and_keeps_the_notes)
{
    const fs::path lists = dir / "lists";
    // The release list for ferro1-remake-qx holds one release, tagged fl1-v1.2.0, with one 5-byte
    // win64 asset and a notes body.
    fl3test::write_file(
        lists / "ferro1-remake-qx.json",
        fl3test::release_list_json({{"fl1-v1.2.0",
                                     {{"FL1-Remake-fl1-v1.2.0-win64.zip", "file://" + (lists / "a.zip").string(), 5}},
                                     "## New\n- faster"}}));
    // The {repo} pattern points the games lookup at the files written under lists. The list above
    // is the one the launcher reads for game 2.
    games_api.set("file://" + lists.string() + "/{repo}.json");
    options.hidden = true;
    // Setting a shot file makes this a screenshot run, so the check finishes inside
    // start_releases_check and no thread is left behind.
    options.shot_file = (dir / "shot.bmp").string();
    sdlfe::Launcher& launcher = make();
    launcher.check_run = true;
    // Game 0 is marked as given at start, so its verdict stays not_judged even in a run that asks
    // about the others.
    launcher.program_known[0] = true;

    (void)logged([&] { launcher.start_releases_check(); });
    EXPECT_FALSE(launcher.releases_check) << "no thread in a screenshot run";
    EXPECT_EQ(launcher.game_checks[2].verdict, GameCheck::offered) << launcher.game_checks[2].text;
    EXPECT_EQ(launcher.game_checks[2].release.tag, "fl1-v1.2.0");
    EXPECT_EQ(launcher.game_checks[0].verdict, GameCheck::not_judged) << "a given program is never asked";
    ASSERT_EQ(launcher.release_notes[2].size(), 1u);
    // The fetched notes for game 2 are also written to its cache under the key fl1.
    EXPECT_NE(fl3test::read_file(cache_file("fl1")).find("\"tag_name\": \"fl1-v1.2.0\""), std::string::npos);
}

TEST_F(ReleaseChecks, release_notes_are_rewritten_only_when_they_change)
{
    sdlfe::Launcher& launcher = make();
    const std::vector<ReleaseNote> notes = {{"v1.1.0", "one"}, {"v1.0.0", "zero"}};
    launcher.save_release_notes(0, notes);
    ASSERT_TRUE(fs::exists(cache_file("fl3")));

    // The file is removed before the second save. It staying absent proves that identical notes
    // cause no write at all.
    fs::remove(cache_file("fl3"));
    launcher.save_release_notes(0, notes);
    EXPECT_FALSE(fs::exists(cache_file("fl3"))) << "the same notes touch nothing";
    launcher.save_release_notes(0, {});
    EXPECT_EQ(launcher.release_notes[0].size(), 2u) << "empty notes keep the old ones";

    launcher.save_release_notes(0, {{"v1.2.0", "two"}});
    EXPECT_EQ(launcher.release_notes[0].size(), 1u);
    // The cache is a JSON array with one object per line, each holding tag_name and body.
    EXPECT_EQ(fl3test::read_file(cache_file("fl3")), "[\n{\"tag_name\": \"v1.2.0\", \"body\": \"two\"}\n]\n");

    // Read once by the next launcher; an unreadable cache empties the game's notes.
    fl3test::write_file(cache_file("jf"), "[{\"tag_name\": \"v1\"");
    sdlfe::Launcher& next = make(); // the first one goes
    next.check_run = true;
    // The stale entry is planted before the read. The test then proves the unreadable cache
    // replaces it with nothing instead of leaving it.
    next.release_notes[1] = {{"stale", "stale"}};
    (void)logged([&] { next.start_releases_check(); });
    // Game 0 gets back the single v1.2.0 note that the first launcher saved to fl3.json.
    EXPECT_EQ(next.release_notes[0].size(), 1u);
    EXPECT_TRUE(next.release_notes[1].empty());
}

// Each row links the listed games, gives them verdicts and the launcher's own state, then checks
// the status line, whether it counts as good, and the log line.
TEST_F(ReleaseChecks, the_summary_names_what_is_ready_or_failed)
{
    struct Row {
        const char* label;
        std::vector<std::pair<int, GameCheck::Verdict>> games; // installed games and their verdicts
        Verdict::State self_state;
        std::string offered_tag; // the launcher's own offer
        std::string line;
        bool good;
    };
    // In the second row the games are given as 3 then 2, yet the line names game 2 first. The line
    // therefore follows game order rather than row order, and the launcher's own offer comes last.
    const Row rows[] = {
        {"nothing to do", {{2, GameCheck::newest}}, Verdict::newest, "", "Everything is up to date.", true},
        {"two games and the launcher",
         {{3, GameCheck::offered}, {2, GameCheck::offered}},
         Verdict::update_offered,
         "v2.5.0",
         "Ready to update: Ferrolance 1 Remake 1.2.0, Ferrolance 1 Vidarod 1.3.0, the Ironmark launcher 2.5.0.",
         true},
        {"ready wins over failed",
         {{2, GameCheck::offered}, {3, GameCheck::check_failed}},
         Verdict::check_failed,
         "",
         "Ready to update: Ferrolance 1 Remake 1.2.0.",
         true},
        {"only the launcher failed",
         {{2, GameCheck::newest}},
         Verdict::check_failed,
         "",
         "Couldn't check the launcher. Check your connection and try again.",
         false},
        {"a game failed",
         {{3, GameCheck::check_failed}},
         Verdict::newest,
         "",
         "Couldn't check Ferrolance 1 Vidarod. Check your connection and try again.",
         false},
    };
    for (const Row& row : rows) {
        sdlfe::Launcher& launcher = make();
        for (const auto& [game, verdict] : row.games) {
            launcher.copies[game].kind = sdlfe::copy_linked;
            launcher.game_checks[game].verdict = verdict;
            // Only the version part of a tag is shown: fl1-v1.2.0 reads as "Ferrolance 1 Remake
            // 1.2.0" for game 2, and fl1r-v1.3.0 as "Ferrolance 1 Vidarod 1.3.0" for game 3.
            launcher.game_checks[game].release.tag = game == 2 ? "fl1-v1.2.0" : "fl1r-v1.3.0";
        }
        // A game given at start is never listed, whatever its verdict.
        launcher.program_known[5] = true;
        launcher.copies[5].kind = sdlfe::copy_given;
        launcher.game_checks[5].verdict = GameCheck::offered;
        launcher.self_update_state = row.self_state;
        if (!row.offered_tag.empty()) {
            launcher.update_offer = std::make_shared<Verdict>();
            launcher.update_offer->release.tag = row.offered_tag;
        }
        // The flag is raised first, so the test can see that update_summary lowers it.
        launcher.checking_updates = true;
        const std::string log = logged([&] { launcher.update_summary(); });
        EXPECT_EQ(launcher.status_line, row.line) << row.label;
        EXPECT_EQ(launcher.status_good, row.good) << row.label;
        // rfind with start 0 matches only at position 0, so the log must begin with this exact
        // line.
        EXPECT_EQ(log.rfind("fl3: launcher: updates: " + row.line + "\n", 0), 0u) << row.label << ": " << log;
        EXPECT_FALSE(launcher.checking_updates) << row.label;
    }
}

TEST_F(ReleaseChecks, the_launchers_own_offer_is_kept_until_the_launcher_closes)
{
    sdlfe::Launcher& launcher = make();
    Verdict offer;
    offer.state = Verdict::update_offered;
    offer.release.tag = "v2.6.0";
    offer.text = "Version 2.6.0 is out";
    // An offer logs two lines: the verdict's text, then where the player finds the update.
    std::string log = logged([&] { launcher.take_self_update_verdict(offer); });
    EXPECT_EQ(log, "fl3: launcher: update check at the start: Version 2.6.0 is out\n"
                   "fl3: launcher: UPDATE AVAILABLE 2.6.0 (in UPDATE ALL, bottom left)\n");
    ASSERT_TRUE(launcher.update_offer);
    EXPECT_EQ(launcher.self_update_state, Verdict::update_offered);

    // This verdict carries only a text. The launcher's state still turns to check_failed, while
    // the earlier offer stays held.
    Verdict failed;
    failed.text = "Could not check for updates";
    launcher.checking_updates = true;
    log = logged([&] { launcher.take_self_update_verdict(failed); });
    EXPECT_EQ(log, "fl3: launcher: update: Could not check for updates\n");
    EXPECT_EQ(launcher.self_update_state, Verdict::check_failed);
    ASSERT_TRUE(launcher.update_offer);
    EXPECT_EQ(launcher.update_offer->release.tag, "v2.6.0");
}

TEST_F(ReleaseChecks, update_notes_from_the_releases_between)
{
    sdlfe::Launcher& launcher = make();
    auto verdict = std::make_shared<Verdict>();
    verdict->release.tag = "v2.6.0";
    verdict->release.body = "Own body";
    launcher.update_screen_verdict = verdict;

    // The notes run from newest to older. Gathering stops at v2.4.1, so its "This one" is left
    // out. Each earlier release gives "VERSION" with its tag's number, then its body, with an
    // empty line between releases.
    verdict->notes = {{"v2.6.0", "Six"}, {"v2.5.0", "Five"}, {"v2.4.1", "This one"}};
    launcher.build_update_notes();
    EXPECT_EQ(launcher.update_notes, (std::vector<std::string>{"VERSION 2.6.0", "Six", "", "VERSION 2.5.0", "Five"}));

    // With no notes, the release's own body is used. With that empty too, a fixed placeholder line
    // is shown.
    verdict->notes.clear();
    launcher.build_update_notes();
    EXPECT_EQ(launcher.update_notes, (std::vector<std::string>{"Own body"}));

    verdict->release.body.clear();
    launcher.build_update_notes();
    EXPECT_EQ(launcher.update_notes, (std::vector<std::string>{"(No notes with this release.)"}));
}

// Every way onto the update screen takes the launcher update held at that moment for the screen,
// so the player reads that release's notes; a failed update comes back with its reason kept.
TEST_F(ReleaseChecks, every_way_onto_the_update_screen_shows_the_held_updates_notes)
{
    sdlfe::Launcher& launcher = make();
    Verdict offer;
    offer.state = Verdict::update_offered;
    offer.release.tag = "v2.5.0";
    offer.release.body = "Faster starts.";
    offer.text = "Version 2.5.0 is out";
    logged([&] { launcher.take_self_update_verdict(offer); });
    ASSERT_TRUE(launcher.update_offer);

    struct Row {
        const char* what;
        std::function<void(sdlfe::Launcher&)> open;
        std::string status;
    };
    const std::vector<Row> rows{
        {"opened", [](sdlfe::Launcher& l) { l.open_update_screen(); }, ""},
        {"back from a failed update",
         [](sdlfe::Launcher& l) {
             // The Result's first fields are ok, cancelled and message. This one is a plain
             // failure whose message must become the status line.
             l.finish_self_update({false, false, "The download arrived damaged.", "", {}, ""});
         },
         "The download arrived damaged."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The screen, verdict, notes and status are reset before each row, so every way in has to
        // set them itself.
        launcher.screen = sdlfe::screen_main;
        launcher.update_screen_verdict.reset();
        launcher.update_notes.clear();
        launcher.status_line = "Ready to update: the Ironmark launcher 2.5.0.";
        const std::string log = logged([&] { row.open(launcher); });
        EXPECT_EQ(launcher.screen, sdlfe::screen_update);
        // This compares shared pointers, so the screen must hold the very offer object, not a copy
        // of it.
        EXPECT_EQ(launcher.update_screen_verdict, launcher.update_offer);
        EXPECT_EQ(launcher.update_notes, std::vector<std::string>{"Faster starts."});
        EXPECT_NE(log.find("fl3: launcher: update notes: Faster starts.\n"), std::string::npos) << log;
        // Opening the screen clears the "Ready to update" line, while a failed update replaces it
        // with its reason.
        EXPECT_EQ(launcher.status_line, row.status);
    }
}

TEST_F(ReleaseChecks, a_catalog_fetch_sets_the_timer_from_its_start_and_runs_one_at_a_time)
{
    fl3test::HttpServer server;
    fl3test::LocalHttp local_http;
    fl3test::ScopedEnv catalog_url("FL3_CATALOG_URL", server.url("/games.json"));
    // With 30 seconds between fetches, the next fetch is due 30000 ms after the ticks read when
    // the fetch starts.
    fl3test::ScopedEnv every("FL3_CATALOG_EVERY_S", "30");
    sdlfe::Launcher& launcher = make();
    launcher.catalog_cache.root = options.write_dir;
    launcher.catalog_cache.version = "2.4.1";

    // before and after bracket both calls, so next_catalog_fetch has to fall between before+30000
    // and after+30000.
    const Uint64 before = SDL_GetTicks();
    Uint64 after = 0;
    bool running = false;
    // The fetch thread logs its own failure, so the capture waits for it to end.
    const std::string log = logged([&] {
        launcher.refetch_catalog("CHECK FOR UPDATES");
        // This second call comes while the first fetch is still running, so it is refused and logs
        // no second "fetched again" line.
        launcher.refetch_catalog("every few hours");
        after = SDL_GetTicks();
        // running is read before the join, while the first fetch still counts as started.
        running = launcher.catalog_fetch.running;
        // Joining inside the capture keeps the thread's own failure line in the captured log.
        if (launcher.catalog_fetch.thread.joinable())
            launcher.catalog_fetch.thread.join();
    });
    const std::string first = "fl3: launcher: catalog: fetched again (CHECK FOR UPDATES)\n";
    EXPECT_EQ(log.substr(0, first.size()), first);
    EXPECT_EQ(log.find("fetched again", first.size()), std::string::npos) << "one fetch at a time";
    EXPECT_GE(launcher.next_catalog_fetch, before + 30000);
    EXPECT_LE(launcher.next_catalog_fetch, after + 30000);
    ASSERT_TRUE(running);
    EXPECT_TRUE(launcher.catalog_fetch.done.load());
    EXPECT_FALSE(launcher.catalog_fetch.newer.load()) << "a failed fetch brings nothing newer";
    // The flag is lowered by hand because the thread was joined outside the launcher, so the next
    // refetch is not taken for one already under way.
    launcher.catalog_fetch.running = false;

    // Without a write folder nothing is cached, so nothing is fetched and the timer stays.
    launcher.catalog_cache.root.clear();
    // The value 5 is a marker that only a refetch could change.
    launcher.next_catalog_fetch = 5;
    EXPECT_EQ(logged([&] { launcher.refetch_catalog("the start"); }), "");
    EXPECT_EQ(launcher.next_catalog_fetch, 5u);
}
