// "--launcher-jf": every way the expansion's single-game start presses its card makes the run a
// play run, so the launcher ends once the expansion it started has ended. The press itself is
// recorded (operation_fake); the expansion is then started for real, as the fake game, and watched
// until it exits.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/closing.h"
#include "launcher/launcher.h"
#include "support/fake_game.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace fs = std::filesystem;

TEST(SingleGameStart, the_launcher_ends_when_the_expansion_it_started_ends)
{
    struct Row {
        const char* label;
        bool in_use;                   // the expansion's folder is in use
        bool offered;                  // its search found a copy that is not set up yet
        std::optional<std::string> go; // FL3_LAUNCHER_GO
        bool picked;                   // FL3_LAUNCHER_PICK names a copy
        std::vector<std::string> pressed;
    };
    const Row rows[] = {
        {"a copy in use", true, false, std::nullopt, false, {"relocate_removed_copy 1", "play_expansion 1"}},
        {"an offered copy, with the go-ahead", false, true, "1", false, {"relocate_removed_copy 1", "look_at_copy 1"}},
        {"a picked copy, none in use",
         false,
         false,
         std::nullopt,
         true,
         {"relocate_removed_copy 1", "setup_driven 1", "offer_program_update 1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        fl3test::TempDir dir;
        fl3test::ScopedTmpdir tmpdir(dir.str());
        fl3test::FakeGame expansion(dir / "jf", "fl3jf.exe");
        expansion.script("game ferro3-jf\n[run]\nexit 0\n");
        const std::string copy = (dir / "copy").generic_string();
        fl3test::ScopedEnv go("FL3_LAUNCHER_GO", row.go);
        fl3test::ScopedEnv pick("FL3_LAUNCHER_PICK",
                                row.picked ? std::optional<std::string>(copy) : std::optional<std::string>());

        sdlfe::LauncherOptions options;
        options.write_dir = (dir / "write").generic_string();
        fs::create_directories(options.write_dir);
        options.jf_program = expansion.path();
        options.play_jf = true;
        auto launcher = std::make_unique<sdlfe::Launcher>(options);
        sdlfe::Launcher& l = *launcher;
        // The main game's copy is known, so a picked copy is not looked at as the main game's.
        l.main_install.found = true;
        if (row.in_use)
            l.expansion_install.folder = copy;
        if (row.offered)
            l.expansion_install.offered = copy;
        std::vector<std::string> pressed;
        l.operation_fake = [&](const char* operation, int argument) {
            pressed.push_back(std::string(operation) + " " + std::to_string(argument));
            return false;
        };

        testing::internal::CaptureStdout();
        l.run_start_options();
        EXPECT_EQ(pressed, row.pressed);

        // The press started the expansion (the recorded one did not); the run goes on until it ends.
        l.quit = false;
        l.start_game(1);
        ASSERT_NE(l.running[1].process, nullptr);
        EXPECT_TRUE(fl3test::wait_until([&] {
            l.watch_started_games();
            return !l.running[1].process;
        }));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("fl3launcher: Jackal's Fen exited (0) after "), std::string::npos) << log;
        EXPECT_TRUE(l.quit) << "the launcher stays open after the expansion ended";

        launcher.reset();
        sdlfe::set_closing(false);
    }
}
