/*
 * Tests the launcher updating itself. A job downloads a published release zip, checks it and
 * installs the new program into the folder named by FL3_UPDATE_PORTABLE, reporting staged progress
 * through a callback that can cancel it. The tests also pin the note left for the next start,
 * which names the release the job took even if a newer offer arrives meanwhile. They cover
 * finish_self_update's restart, status line and note for each kind of end, and how it closes the
 * launcher's entry inside UPDATE ALL.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/closing.h"
#include "launcher/launcher.h"
#include "selfupdate/version_records.h"
#include "support/archive_maker.h"
#include "support/fixed_measure.h"
#include "support/launcher_release.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace fs = std::filesystem;

namespace {

// SetUp leaves "old program" in the install folder and publishes a zip whose fl3launcher holds
// "new program". A finished install is then visible as a change in that file's contents.
class SelfUpdateJob : public testing::Test {
protected:
    void SetUp() override
    {
        fl3test::write_file(folder / "fl3launcher", "old program");
        fl3test::make_archive(dir / "zip", {fl3test::file_entry("fl3launcher", "new program")});
        const std::string zip = fl3test::read_file(dir / "zip");
        release = home.publish("Ironmark-Launcher-v2.5.0-win64.zip", zip, zip);
    }
    void TearDown() override
    {
        // The launcher goes first, because its end marks the process as closing. The flag is
        // cleared after it so the next test starts open.
        launcher.reset();
        sdlfe::set_closing(false);
    }

    // Runs the job on this thread with `answer` as the Work's progress callback.
    sdlfe::own::Result run(const std::function<bool(const sdlfe::own::Progress&)>& answer)
    {
        // The job reports through the shared pointers: it fills in the installed program's path
        // and whether the file came from a mirror, and it updates work's phase.
        sdlfe::own::Job job =
            launcher->self_update_job(release, (dir / "downloads").string(), program, from_mirror, &work);
        // The job's printing is captured and thrown away, so these tests keep quiet output.
        testing::internal::CaptureStdout();
        sdlfe::own::Result result = job([&](const sdlfe::own::Progress& progress) {
            seen.push_back(progress);
            return answer(progress);
        });
        (void)testing::internal::GetCapturedStdout();
        return result;
    }

    fl3test::LauncherReleaseHome home;
    fl3test::TempDir dir;
    // The job's download folder lies in the temporary folder: the test's own.
    fl3test::ScopedTmpdir tmpdir{dir.str()};
    fs::path folder = dir / "launcher";
    // The job installs into this folder, which is where the tests read fl3launcher afterwards.
    fl3test::ScopedEnv portable{"FL3_UPDATE_PORTABLE", folder.string()};
    upgrades::update::Release release;
    std::unique_ptr<sdlfe::Launcher> launcher = std::make_unique<sdlfe::Launcher>(sdlfe::LauncherOptions{});
    sdlfe::Work work;
    std::shared_ptr<std::string> program = std::make_shared<std::string>();
    // from_mirror starts true, so a download from the first home shows up as the job writing
    // false.
    std::shared_ptr<bool> from_mirror = std::make_shared<bool>(true);
    std::vector<sdlfe::own::Progress> seen;
};

} // namespace

TEST_F(SelfUpdateJob, reports_the_download_the_check_and_the_install_and_leaves_the_new_program)
{
    sdlfe::own::Result result = run([](const sdlfe::own::Progress&) { return true; });
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.message, "Updated in place: the Ironmark launcher starts again now.");
    EXPECT_EQ(*program, (folder / "fl3launcher").string());
    EXPECT_FALSE(*from_mirror) << "the file came from the first home";
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().stage, "Downloading Ferrolance 3 Vidarod 2.5.0");
    EXPECT_EQ(seen[seen.size() - 2].stage, "Checking the download");
    // Checking reports 0.9 and installing 0.95, and no stage goes above 0.95.
    EXPECT_DOUBLE_EQ(seen[seen.size() - 2].fraction, 0.9);
    EXPECT_EQ(seen.back().stage, "Installing");
    EXPECT_DOUBLE_EQ(seen.back().fraction, 0.95);
    for (const auto& progress : seen)
        EXPECT_LE(progress.fraction, 0.95);
    // The job leaves the shared Work in its checking phase.
    EXPECT_EQ(work.phase.load(), sdlfe::Work::checking);
}

TEST_F(SelfUpdateJob, a_cancel_while_checking_stops_it_and_a_cancel_while_installing_does_not)
{
    // The callback returns false at the checking stage. That cancels the job, nothing is
    // installed, and from_mirror keeps its starting value.
    sdlfe::own::Result canceled =
        run([](const sdlfe::own::Progress& progress) { return progress.stage != "Checking the download"; });
    EXPECT_TRUE(canceled.cancelled);
    EXPECT_EQ(canceled.message, "The download was canceled. Nothing was installed.");
    EXPECT_TRUE(*from_mirror) << "untouched";
    EXPECT_EQ(fl3test::read_file(folder / "fl3launcher"), "old program");

    // A false answer during installing is ignored: the install still completes and replaces the
    // old program.
    sdlfe::own::Result late = run([](const sdlfe::own::Progress& progress) { return progress.stage != "Installing"; });
    EXPECT_TRUE(late.ok) << late.message;
    EXPECT_EQ(fl3test::read_file(folder / "fl3launcher"), "new program");
}

// The note for the next start names the release the job installed: the one the update screen
// showed when UPDATE was pressed, though a later check holds a newer one by the job's end.
TEST_F(SelfUpdateJob, the_update_note_names_the_release_the_job_installed)
{
    // This keeps the launcher from restarting into the new program at the job's end.
    fl3test::ScopedEnv no_restart("FL3_UPDATE_NO_RESTART", "1");
    sdlfe::LauncherOptions options;
    options.write_dir = (dir / "write").string();
    fs::create_directories(options.write_dir);
    launcher.reset(); // before the new one: a launcher's end marks the process as closing
    launcher = std::make_unique<sdlfe::Launcher>(options);
    fl3test::measure_per_byte(launcher->ui);
    // The held offer is the release published in SetUp, tagged for 2.5.0.
    launcher->update_offer = std::make_shared<upgrades::update::Verdict>();
    launcher->update_offer->release = release;

    testing::internal::CaptureStdout();
    launcher->open_update_screen();
    // With the update screen open, activate is expected to start the self-update job, and started
    // records whether it did.
    launcher->activate(80);
    const bool started = launcher->work && launcher->work->kind == sdlfe::job_self_update;
    // While the job runs, the held offer is swapped for a copy tagged v2.6.0, standing in for a
    // later check that found a newer release.
    auto newer = std::make_shared<upgrades::update::Verdict>(*launcher->update_offer);
    newer->release.tag = "v2.6.0";
    launcher->update_offer = newer;
    // finish_work runs only once the job reports done, and only when it started.
    if (started && fl3test::wait_until([&] { return launcher->work->done.load(); }))
        launcher->finish_work();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started) << log;

    EXPECT_EQ(fl3test::read_file(folder / "fl3launcher"), "new program") << log;
    sdlfe::own::UpdateNote note;
    ASSERT_TRUE(sdlfe::own::read_update_note(options.write_dir, note)) << log;
    // The note says 2.5.0, the release the job took when it started, and not the v2.6.0 offer held
    // by its end.
    EXPECT_EQ(note.to, "2.5.0");
    EXPECT_EQ(note.from, "2.4.1");
}

// The end of the update job: the note for the new launcher, byte for byte, then the restart into
// the new program unless FL3_UPDATE_NO_RESTART holds the launcher open.
TEST(SelfUpdateFinish, notes_the_update_and_restarts_into_the_new_program)
{
    fl3test::TempDir dir;
    const fs::path started = dir / "started";
    const fs::path restart = dir / "restart.sh";
    // When the launcher restarts into this script, it writes the started file, which lets the test
    // see that a restart happened.
    fl3test::write_file(restart, "#!/bin/sh\necho started > '" + started.string() + "'\n");
    // owner_all gives the owner execute permission, so the script can be started.
    fs::permissions(restart, fs::perms::owner_all);
    struct Case {
        const char* what;
        sdlfe::own::Result result;
        std::string program;
        bool no_restart;
        bool quits;
        std::string status;
    };
    const std::string done = "Updated in place: the Ironmark launcher starts again now.";
    // Each case pairs a Result and a program path with whether the launcher should quit and the
    // status it should show. A missing program does not quit. An empty path with an ok result
    // quits on the message alone.
    const std::vector<Case> cases{
        {"restart", {true, false, done, "", {}, ""}, restart.string(), false, true, done},
        {"held open", {true, false, done, "", {}, ""}, restart.string(), true, false, done},
        {"a program that does not start",
         {true, false, done, "", {}, ""},
         (dir / "gone").string(),
         false,
         false,
         "Installed. Start the Ironmark launcher again."},
        {"a started Setup",
         {true, false, "The update is installing.", "", {}, ""},
         "",
         false,
         true,
         "The update is installing."},
        {"failed",
         {false, false, "The download arrived damaged.", "", {}, ""},
         restart.string(),
         false,
         false,
         "The download arrived damaged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fl3test::ScopedEnv no_restart("FL3_UPDATE_NO_RESTART",
                                      c.no_restart ? std::optional<std::string>("1") : std::nullopt);
        sdlfe::LauncherOptions options;
        options.write_dir = (dir / c.what).string();
        fs::create_directories(options.write_dir);
        sdlfe::Launcher launcher(options);
        launcher.update_offer = std::make_shared<upgrades::update::Verdict>();
        launcher.update_offer->release.tag = "v2.5.0";
        // The note's to=2.5.0 comes from the release being installed here.
        launcher.update_installing = "v2.5.0";
        launcher.update_text = std::make_shared<std::string>(c.program);
        // With update_from_mirror false, the note ends with src=github.
        launcher.update_from_mirror = std::make_shared<bool>(false);
        testing::internal::CaptureStdout();
        launcher.finish_self_update(c.result);
        const std::string log = testing::internal::GetCapturedStdout();

        EXPECT_NE(log.find("fl3: launcher: update: " + c.result.message + "\n"), std::string::npos) << log;
        EXPECT_EQ(launcher.quit, c.quits);
        EXPECT_EQ(launcher.status_line, c.status);
        EXPECT_EQ(launcher.status_good, c.result.ok);
        // Every kind of end, failures included, leaves the launcher on the update screen.
        EXPECT_EQ(launcher.screen, sdlfe::screen_update);
        const fs::path note = fs::path(options.write_dir) / "launcher-updated.txt";
        // Only a successful end writes the note, with the exact header and the from, to and src
        // lines.
        if (c.result.ok)
            EXPECT_EQ(fl3test::read_file(note), "# The launcher's own update, reported once by the new launcher "
                                                "(docs/launcher.md, Counts)\nfrom=2.4.1\nto=2.5.0\nsrc=github\n");
        else
            EXPECT_FALSE(fs::exists(note));
        // A restart runs the script in the background, so the test waits for its file and removes
        // it before the next case.
        if (c.quits && !c.program.empty()) {
            EXPECT_TRUE(fl3test::wait_until([&] { return fs::exists(started); }));
            fs::remove(started);
        }
        sdlfe::set_closing(false);
    }
}

// Within UPDATE ALL the launcher's entry takes the job's end; the restart follows it.
TEST(SelfUpdateFinish, ends_update_alls_launcher_entry)
{
    fl3test::TempDir dir;
    fl3test::ScopedEnv no_restart("FL3_UPDATE_NO_RESTART", "1");
    sdlfe::LauncherOptions options;
    options.write_dir = dir.path().string();
    {
        sdlfe::Launcher launcher(options);
        // Mode 2 with entry 0 at work stands for UPDATE ALL partway through the launcher's own
        // entry.
        launcher.update_all.mode = 2;
        launcher.update_all.entries.resize(1);
        launcher.update_all.entries[0].name = "the launcher";
        launcher.update_all.entries[0].state = sdlfe::Launcher::entry_at_work;
        launcher.update_all.running_entry = 0;
        launcher.screen = sdlfe::screen_main;
        testing::internal::CaptureStdout();
        launcher.finish_self_update({false, true, "The download was canceled. Nothing was installed.", "", {}, ""});
        (void)testing::internal::GetCapturedStdout();
        // A cancel leaves the entry skipped and moves the mode from 2 to 3.
        EXPECT_EQ(launcher.update_all.entries[0].state, sdlfe::Launcher::entry_skipped);
        EXPECT_EQ(launcher.update_all.mode, 3);
        // The cancel leaves the status line counted as good, with no restart.
        EXPECT_TRUE(launcher.status_good) << "a cancel is no failure";
        EXPECT_FALSE(launcher.quit);
    }
    sdlfe::set_closing(false);
}
