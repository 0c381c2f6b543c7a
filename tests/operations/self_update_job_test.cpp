#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/closing.h"
#include "launcher/launcher.h"
#include "support/archive_maker.h"
#include "support/launcher_release.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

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
        launcher.reset();
        sdlfe::set_closing(false);
    }

    // Runs the job on this thread with `answer` as the Work's progress callback.
    sdlfe::own::Result run(const std::function<bool(const sdlfe::own::Progress&)>& answer)
    {
        sdlfe::own::Job job =
            launcher->self_update_job(release, (dir / "downloads").string(), program, from_mirror, &work);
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
    fs::path folder = dir / "launcher";
    fl3test::ScopedEnv portable{"FL3_UPDATE_PORTABLE", folder.string()};
    upgrades::update::Release release;
    std::unique_ptr<sdlfe::Launcher> launcher = std::make_unique<sdlfe::Launcher>(sdlfe::LauncherOptions{});
    sdlfe::Work work;
    std::shared_ptr<std::string> program = std::make_shared<std::string>();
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
    EXPECT_DOUBLE_EQ(seen[seen.size() - 2].fraction, 0.9);
    EXPECT_EQ(seen.back().stage, "Installing");
    EXPECT_DOUBLE_EQ(seen.back().fraction, 0.95);
    for (const auto& progress : seen)
        EXPECT_LE(progress.fraction, 0.95);
    EXPECT_EQ(work.phase.load(), sdlfe::Work::checking);
}

TEST_F(SelfUpdateJob, a_cancel_while_checking_stops_it_and_a_cancel_while_installing_does_not)
{
    sdlfe::own::Result canceled =
        run([](const sdlfe::own::Progress& progress) { return progress.stage != "Checking the download"; });
    EXPECT_TRUE(canceled.cancelled);
    EXPECT_EQ(canceled.message, "The download was canceled. Nothing was installed.");
    EXPECT_TRUE(*from_mirror) << "untouched";
    EXPECT_EQ(fl3test::read_file(folder / "fl3launcher"), "old program");

    sdlfe::own::Result late = run([](const sdlfe::own::Progress& progress) { return progress.stage != "Installing"; });
    EXPECT_TRUE(late.ok) << late.message;
    EXPECT_EQ(fl3test::read_file(folder / "fl3launcher"), "new program");
}
