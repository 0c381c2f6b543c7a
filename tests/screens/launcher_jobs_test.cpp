#include <gtest/gtest.h>

#include <atomic>

#include "screens/screens_fixture.h"

namespace {

using fl3test::ScreensTest;

// A job that runs until it is cancelled, so a test holds a running Work.
void start_waiting_job(sdlfe::Launcher& l)
{
    l.work = std::make_unique<sdlfe::Work>();
    l.work->kind = sdlfe::job_install;
    l.work->start("DOWNLOADING FERROLANCE 3", [](const sdlfe::own::ProgressCallback& report) {
        sdlfe::own::Progress progress;
        while (report(progress))
            SDL_Delay(5);
        sdlfe::own::Result result;
        result.cancelled = true;
        return result;
    });
}

TEST_F(ScreensTest, remove_the_old_copy_starts_its_job)
{
    launcher.screen = sdlfe::screen_confirm;
    launcher.confirm_kind = sdlfe::confirm_old_copy;
    launcher.old_data_folder = "/old/data";
    launcher.activate(44);
    ASSERT_TRUE(launcher.work);
    EXPECT_EQ(launcher.work->kind, sdlfe::job_remove_old_copy);
    EXPECT_EQ(launcher.work->title, "REMOVING THE OLD COPY");
    EXPECT_EQ(launcher.screen, sdlfe::screen_work);
}

// A held job, running or finished and not yet taken by finish_work, is never replaced by these two
// presses: that would cancel a running job without a word, or lose a finished job's result.
TEST_F(ScreensTest, the_launchers_own_jobs_wait_while_a_job_is_held)
{
    launcher.update_offer = std::make_shared<upgrades::update::Verdict>();
    launcher.update_offer->release.tag = "v2.5.0";
    launcher.update_screen_verdict = launcher.update_offer;
    for (const int id : {44, 80}) {
        start_waiting_job(launcher);
        const sdlfe::Work* running = launcher.work.get();
        launcher.screen = id == 44 ? sdlfe::screen_confirm : sdlfe::screen_update;
        launcher.confirm_kind = sdlfe::confirm_old_copy;
        launcher.activate(id);
        EXPECT_EQ(launcher.work.get(), running) << id;
        EXPECT_FALSE(launcher.work->cancel.load()) << id;
        EXPECT_EQ(launcher.work->kind, sdlfe::job_install) << id;

        // A finished job waiting for its result to be taken stays too.
        launcher.work->cancel.store(true);
        while (!launcher.work->done.load())
            SDL_Delay(5);
        launcher.activate(id);
        EXPECT_EQ(launcher.work.get(), running) << id;
        EXPECT_TRUE(launcher.work->take_result().cancelled) << id;
        launcher.work.reset();
    }
}

// UPDATE installs the release whose notes the screen shows, even when a later check holds a newer
// one by the time it is pressed.
TEST_F(ScreensTest, update_the_launcher_plans_its_download)
{
    // The real download job starts: its folder lies in the test's own temporary folder.
    fl3test::ScopedTmpdir tmpdir(dir.str());
    launcher.update_offer = std::make_shared<upgrades::update::Verdict>();
    launcher.update_offer->release.tag = "v2.5.0";
    launcher.update_offer->release.assets = {
        {"Ironmark-Launcher-Setup-2.5.0.exe", "https://127.0.0.1:9/s.exe", 4000000}};
    output_of([&] { launcher.open_update_screen(); });
    auto newer = std::make_shared<upgrades::update::Verdict>(*launcher.update_offer);
    newer->release.tag = "v2.6.0";
    newer->release.assets = {{"Ironmark-Launcher-Setup-2.6.0.exe", "https://127.0.0.1:9/s.exe", 5000000}};
    launcher.update_offer = newer;
    launcher.activate(80);
    ASSERT_TRUE(launcher.work);
    EXPECT_EQ(launcher.work->kind, sdlfe::job_self_update);
    EXPECT_EQ(launcher.work->title, "DOWNLOADING THE UPDATE");
    EXPECT_EQ(launcher.work->download_step, "launcher");
    EXPECT_TRUE(launcher.update_text && launcher.update_from_mirror);
    EXPECT_EQ(launcher.screen, sdlfe::screen_work);
    ASSERT_TRUE(launcher.job_meter);
    EXPECT_EQ(launcher.job_meter->title, "The Ironmark launcher");
    ASSERT_EQ(launcher.job_meter->steps.size(), 1u);
    EXPECT_EQ(launcher.job_meter->steps[0].label, "the launcher's update");
    EXPECT_EQ(launcher.job_meter->steps[0].expected, 4000000u); // the Setup, this copy not being portable

    // Ended here, while TMPDIR still points into the test's folder.
    launcher.work->cancel.store(true);
    while (!launcher.work->done.load())
        SDL_Delay(5);
    launcher.work.reset();
}

TEST_F(ScreensTest, update_launcher_in_the_ended_box)
{
    launcher.update_all.mode = 3;
    launcher.update_offer = std::make_shared<upgrades::update::Verdict>();
    launcher.activate(78);
    EXPECT_EQ(calls, (std::vector<std::string>{"step_update_all 0"}));
    EXPECT_EQ(launcher.update_all.mode, 2);
    EXPECT_TRUE(launcher.update_all.launcher_update_pressed);
    ASSERT_TRUE(launcher.job_meter);
    EXPECT_TRUE(launcher.job_meter->has_step("launcher"));
    calls.clear();
    launcher.update_all.mode = 3;
    launcher.work = std::make_unique<sdlfe::Work>();
    launcher.activate(78);
    EXPECT_TRUE(calls.empty()) << "a held job";
}

} // namespace
