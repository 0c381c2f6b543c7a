/*
 * Checks how settle_launcher_run turns LauncherOptions into a LauncherRun: the window size comes
 * from the applied settings unless the options mark a size as given, and a hidden run or a run
 * with a shot file becomes a check run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/settings.h"
#include "launcher/run_launcher.h"

TEST(RunLauncher, the_window_takes_the_settings_size_unless_the_command_line_gave_one)
{
    std::vector<std::string> lines;
    (void)sdlfe::read_launcher_settings("", "");
    // The options below carry no size of their own, so the 1600x900 comes from these applied
    // settings. The empty-path reads before and after surround the test with settings read from no
    // file.
    sdlfe::apply_settings_text(R"({"window_width": 1600, "window_height": 900})", "test", lines);

    sdlfe::LauncherOptions options;
    sdlfe::LauncherRun run = sdlfe::settle_launcher_run(options);
    EXPECT_EQ(run.options.window_width, 1600);
    EXPECT_EQ(run.options.window_height, 900);
    // A run that is neither hidden nor given a shot file is not a check run.
    EXPECT_FALSE(run.check_run);

    options.window_width = 1024;
    options.window_height = 600;
    // With window_size_given set, the options' 1024x600 win over the settings' 1600x900.
    options.window_size_given = true;
    run = sdlfe::settle_launcher_run(options);
    EXPECT_EQ(run.options.window_width, 1024);
    EXPECT_EQ(run.options.window_height, 600);
    (void)sdlfe::read_launcher_settings("", "");
}

TEST(RunLauncher, a_hidden_or_screenshot_run_is_a_check_run)
{
    sdlfe::LauncherOptions options;
    options.hidden = true;
    EXPECT_TRUE(sdlfe::settle_launcher_run(options).check_run);
    options.hidden = false;
    options.shot_file = "shot.bmp";
    // A shot file alone, without hidden, is also enough to make a check run.
    EXPECT_TRUE(sdlfe::settle_launcher_run(options).check_run);
}
