/*
 * Tests frame pacing and how the launcher takes a finished release check. frame_budget_ns gives
 * the time allowed per frame in nanoseconds. The fixture installs a finished ReleasesCheck whose
 * games all share one verdict, then captures what take_releases_check prints. The assertions
 * follow the offline flag and each game's verdict across successive checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/closing.h"
#include "launcher/launcher.h"
#include "launcher/pacing.h"

TEST(Pacing, the_budget_follows_the_refresh_with_vsync_and_the_setting_without)
{
    struct Row {
        bool vsync;
        double refresh;
        double without;
        double ms;
    };
    // With vsync, 144 Hz gives 6.25 ms; 20 Hz, 0 and NaN all give 15 ms; 1000 Hz gives 1.8 ms.
    // Without vsync the budget is 1000 divided by the setting, in ms. Dividing by 1e6 turns
    // nanoseconds into ms.
    const std::vector<Row> rows = {
        {true, 144, 60, 6.25}, {true, 20, 60, 15.0},          {true, 0, 60, 15.0},         {true, NAN, 60, 15.0},
        {true, 1000, 60, 1.8}, {false, 144, 30, 1000.0 / 30}, {false, 0, 60, 1000.0 / 60},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(sdlfe::frame_budget_ns(row.vsync, row.refresh, row.without) / 1e6, row.ms, 1e-9)
            << row.vsync << " " << row.refresh << " " << row.without;
}

namespace {

class TakeReleasesCheck : public testing::Test {
protected:
    // Resets the closing flag so that a test which sets it cannot affect the next one.
    void TearDown() override { sdlfe::set_closing(false); }

    // A finished check whose verdict is the same for every run game.
    static void finish_check(sdlfe::Launcher& launcher, upgrades::update::GameCheck::Verdict verdict,
                             const std::string& text)
    {
        // A fresh check replaces any earlier one, and every game's entry gets the same verdict and
        // text.
        launcher.releases_check = std::make_unique<sdlfe::Launcher::ReleasesCheck>();
        for (auto& check : launcher.releases_check->checks) {
            check.verdict = verdict;
            check.text = text;
        }
        // Setting done last marks the check as finished and ready for take_releases_check to
        // consume.
        launcher.releases_check->done.store(true);
    }

    static std::string take(sdlfe::Launcher& launcher)
    {
        testing::internal::CaptureStdout();
        launcher.take_releases_check();
        // Flushes stdout so that printed lines reach the capture before it ends.
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST_F(TakeReleasesCheck, a_failed_check_keeps_an_earlier_verdict_and_offline_is_logged_once_it_changes)
{
    sdlfe::Launcher launcher(sdlfe::LauncherOptions{});
    launcher.screen = sdlfe::screen_game; // nothing is rebuilt

    finish_check(launcher, upgrades::update::GameCheck::check_failed, "could not check");
    std::string out = take(launcher);
    // Taking the check consumes it, leaving no pending check.
    EXPECT_EQ(launcher.releases_check, nullptr);
    EXPECT_TRUE(launcher.update_all.offline);
    EXPECT_TRUE(contains(out, "fl3: launcher: offline: only the installed games listed\n")) << out;
    EXPECT_TRUE(contains(out, "fl3: launcher: games: fl3: could not check\n")) << out;

    finish_check(launcher, upgrades::update::GameCheck::newest, "newest");
    launcher.releases_check->checks[0].release.tag = "v1.0.0";
    out = take(launcher);
    EXPECT_FALSE(launcher.update_all.offline);
    // Only game 0 gets a release tag, and with nothing installed it becomes offered. Game 1 keeps
    // the plain verdict of the check.
    EXPECT_TRUE(contains(out, "fl3: launcher: online again: every game listed\n")) << out;
    // Nothing installed: a release that is there can be installed.
    EXPECT_EQ(launcher.game_checks[0].verdict, upgrades::update::GameCheck::offered);
    EXPECT_EQ(launcher.game_checks[1].verdict, upgrades::update::GameCheck::newest);

    finish_check(launcher, upgrades::update::GameCheck::check_failed, "could not check");
    out = take(launcher);
    // A later failed check keeps the earlier verdict and text and does not turn offline back on.
    EXPECT_EQ(launcher.game_checks[0].verdict, upgrades::update::GameCheck::offered);
    EXPECT_EQ(launcher.game_checks[0].text, "newest");
    EXPECT_FALSE(launcher.update_all.offline);
    EXPECT_FALSE(contains(out, "games: fl3: ")) << "a game whose failed check changes nothing is not logged";
    EXPECT_FALSE(contains(out, "offline")) << out;
}

TEST_F(TakeReleasesCheck, a_game_with_a_program_given_at_start_is_left_alone)
{
    sdlfe::Launcher launcher(sdlfe::LauncherOptions{});
    launcher.screen = sdlfe::screen_game;
    launcher.program_known[0] = true;
    finish_check(launcher, upgrades::update::GameCheck::newest, "newest");
    const std::string out = take(launcher);
    // A game whose program was given at start is never judged, so it keeps not_judged and is not
    // logged.
    EXPECT_EQ(launcher.game_checks[0].verdict, upgrades::update::GameCheck::not_judged);
    EXPECT_FALSE(contains(out, "games: fl3: ")) << out;
}
