/*
 * Checks how the launcher plans to remove a game copy it did not install, and how it carries out
 * that plan. removal_plan looks at the files around a program and returns a kind, a path and a
 * reason to show the player. run_uninstaller gets that same plan and either refuses it, starts a
 * Setup uninstaller, or moves the program to a trash folder. The uninstallers here are shell
 * scripts, so the tests can read the arguments and folder they ran with.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "installed/removal_plan.h"
#include "platform/temp_root.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using sdlfe::games::removal_plan;
using sdlfe::games::RemovalPlan;
using sdlfe::games::run_uninstaller;
using upgrades::update::Game;

namespace {

// A Setup's uninstaller: it notes its arguments and working folder, then removes the program.
void make_uninstaller(const fs::path& file, const fs::path& program, const fs::path& log)
{
    // Writing '$* in $(pwd)' into `log` records both the arguments and the working folder on one
    // line. The empty .dat is written because plans pick only an uninstaller that has one beside
    // it.
    fl3test::write_file(file, "#!/bin/sh\necho \"$* in $(pwd)\" > '" + log.string() + "'\nrm -f '" + program.string() +
                                  "'\n");
    // owner_all includes execute permission, without which the script could not be started.
    fs::permissions(file, fs::perms::owner_all);
    fl3test::write_file(fs::path(file).replace_extension(".dat"), "");
}

std::string text(const fs::path& path) { return path.string(); }

} // namespace

TEST(RemovalPlan, tells_how_each_copy_can_go)
{
    fl3test::TempDir dir;
    // Paths are canonical so the plan's paths compare equal as strings.
    const std::string root = fs::canonical(dir.path()).string();
    fl3test::write_file(dir / "installed/rebuild-game.txt", "game=fl3\n");
    fl3test::write_file(dir / "installed/bin/fl3.exe", "p");
    fs::create_directories(dir / "folder/fl3.exe");
    fl3test::write_file(dir / "setup/fl3.exe", "p");
    for (const char* name : {"unins000.exe", "unins000.dat", "unins001.exe", "unins001.dat", "unins002.exe"})
        fl3test::write_file(dir / "setup" / name, "");
    fl3test::write_file(dir / "upper/fl3.exe", "p");
    fl3test::write_file(dir / "upper/UNINS000.EXE", "");
    fl3test::write_file(dir / "upper/UNINS000.dat", "");
    fl3test::write_file(dir / "own/fl3.exe", "p");
    fl3test::write_file(dir / "package/fl3.exe", "p");
    fl3test::write_file(dir / "package/unins000.exe", "");
    fl3test::write_file(dir / "package/unins000.dat", "");
    fl3test::write_file(dir / "package/fl3jf.exe", "p");
    fl3test::write_file(dir / "image/Ferro3.AppImage", "p");
    fl3test::write_file(dir / "image/fl3jf.exe", "p");
    fl3test::write_file(dir / "Game.app/Contents/MacOS/fl3.exe", "p");
    struct Row {
        const char* label;
        std::string program;
        RemovalPlan plan;
    };
    // No plan comes back for an empty path, for a program inside a folder with rebuild-game.txt
    // above it, or for a folder. Otherwise the highest-numbered uninstaller that has its .dat is
    // picked, in any letter case. Keep comes back, with a reason, when there is no uninstaller or
    // another game's program sits beside it. An AppImage is deleted itself even with such a
    // neighbour, and a bundled program's whole .app folder is deleted.
    const Row rows[] = {
        {"no program", "", {}},
        {"inside a launcher-installed folder", root + "/installed/bin/fl3.exe", {}},
        {"a folder", root + "/folder/fl3.exe", {}},
        {"the newest uninstaller with its data file",
         root + "/setup/fl3.exe",
         {RemovalPlan::uninstaller, root + "/setup/unins001.exe", ""}},
        {"an uninstaller in capitals",
         root + "/upper/fl3.exe",
         {RemovalPlan::uninstaller, root + "/upper/UNINS000.EXE", ""}},
        {"no uninstaller",
         root + "/own/fl3.exe",
         {RemovalPlan::keep, "", "It is in a folder of its own: delete that yourself"}},
        {"another game's program beside it",
         root + "/package/fl3.exe",
         {RemovalPlan::keep, "", "It is in one package with Jackal's Fen"}},
        {"an AppImage is its own target",
         root + "/image/Ferro3.AppImage",
         {RemovalPlan::delete_program, root + "/image/Ferro3.AppImage", ""}},
        {"a bundle", root + "/Game.app/Contents/MacOS/fl3.exe", {RemovalPlan::delete_program, root + "/Game.app", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const RemovalPlan plan = removal_plan(row.program, Game::fl3);
        EXPECT_EQ(plan.kind, row.plan.kind);
        EXPECT_EQ(plan.path, row.plan.path);
        EXPECT_EQ(plan.why, row.plan.why);
    }
}

TEST(RemovalPlan, keeps_a_copy_that_shares_its_folder_with_this_launcher)
{
    // This test program stands for the launcher: a game's program and uninstaller beside it.
    const fs::path folder = fs::canonical(FL3_TEST_BIN_DIR);
    const fs::path files[] = {folder / "fl3.exe", folder / "unins000.exe", folder / "unins000.dat"};
    for (const fs::path& file : files)
        fl3test::write_file(file, "p");
    const RemovalPlan plan = removal_plan(text(folder / "fl3.exe"), Game::fl3);
    // The files are removed before the checks, so a failed expectation does not leave them beside
    // the test binary.
    for (const fs::path& file : files)
        fs::remove(file);
    EXPECT_EQ(plan.kind, RemovalPlan::keep);
    EXPECT_EQ(plan.path, "");
    EXPECT_EQ(plan.why, "It is in one package with this launcher");
}

// It starts in the private temporary folder, not in the launcher's working folder: an uninstaller
// that removes its own folder must not stand in it, and nothing it leaves lands beside the launcher.
TEST(RunUninstaller, runs_the_uninstaller_silently_in_the_temporary_folder_until_the_program_is_gone)
{
    fl3test::TempDir dir;
    const fs::path folder = fs::canonical(dir.path());
    fs::create_directories(folder / "tmp");
    fl3test::ScopedTmpdir tmp((folder / "tmp").string());
    std::string temporary, reason;
    // The expected working folder is asked for under the temporary folder set just above.
    ASSERT_TRUE(qxkit::private_temp_root(temporary, reason)) << reason;
    fl3test::write_file(folder / "game/fl3.exe", "p");
    make_uninstaller(folder / "game/unins000.exe", folder / "game/fl3.exe", folder / "args.txt");
    const RemovalPlan plan = removal_plan(text(folder / "game/fl3.exe"), Game::fl3);
    ASSERT_EQ(plan.kind, RemovalPlan::uninstaller);
    std::string error;
    ASSERT_TRUE(run_uninstaller(text(folder / "game/fl3.exe"), Game::fl3, plan, error)) << error;
    EXPECT_FALSE(fs::exists(folder / "game/fl3.exe"));
    // The folder after 'in' must be the private temporary root, and the program must be gone once
    // the call returns.
    EXPECT_EQ(fl3test::read_file(folder / "args.txt"), "/SILENT /NORESTART in " + temporary + "\n");
}

TEST(RunUninstaller, refuses_what_changed_or_cannot_run)
{
    fl3test::TempDir dir;
    const fs::path folder = fs::canonical(dir.path());
    const std::string program = text(folder / "game/fl3.exe");
    fl3test::write_file(program, "p");
    make_uninstaller(folder / "game/unins000.exe", program, folder / "args.txt");
    // The plan is taken while only unins000 exists, so it names that uninstaller.
    const RemovalPlan shown = removal_plan(program, Game::fl3);
    std::string error;

    // A second Setup added a newer uninstaller after the plan was shown.
    make_uninstaller(folder / "game/unins001.exe", program, folder / "args.txt");
    // A plan naming an uninstaller other than the one removal_plan would pick now is refused
    // before anything runs.
    EXPECT_FALSE(run_uninstaller(program, Game::fl3, shown, error));
    EXPECT_EQ(error, "it is not where it was");
    // Taking unins001 and its .dat away makes the shown plan current again for the rows below.
    fs::remove(folder / "game/unins001.exe");
    fs::remove(folder / "game/unins001.dat");

    // Uninstallers that cannot be started. A file the system will not run is not handed to a shell
    // either: its lines would run as commands, and the player would wait for nothing.
    const fs::path made = folder / "made";
    struct Row {
        const char* label;
        std::string content;
        fs::perms perms;
        const char* reason; // SDL's, in the log
    };
    // The log carries the system's reason, which the player's sentence leaves out.
    const std::string logged =
        "fl3: launcher: games: the uninstaller " + text(folder / "game/unins000.exe") + " did not start: ";
    const Row rows[] = {
        {"not executable", fl3test::read_file(folder / "game/unins000.exe"),
         fs::perms::owner_read | fs::perms::owner_write, "Permission denied"},
        {"an executable text file without #!", "touch '" + made.string() + "'\n", fs::perms::owner_all,
         "Exec format error"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row rewrites the planned uninstaller under the same name, so the plan still matches
        // and only the content and permissions differ.
        fl3test::write_file(folder / "game/unins000.exe", row.content);
        fs::permissions(folder / "game/unins000.exe", row.perms);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(run_uninstaller(program, Game::fl3, shown, error));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(error, "its uninstaller did not start");
        // The player's error is the same in both rows. Only the log carries the system's reason,
        // and neither row removes the program or runs the text as commands.
        EXPECT_TRUE(log.starts_with(logged) && log.find(row.reason) != std::string::npos) << "the log: " << log;
        EXPECT_TRUE(fs::exists(program));
        EXPECT_FALSE(fs::exists(made));
    }
}

TEST(RunUninstaller, moves_an_appimage_only_into_a_test_trash)
{
    fl3test::TempDir dir;
    const fs::path folder = fs::canonical(dir.path());
    const std::string program = text(folder / "image/Ferro3.AppImage");
    fl3test::write_file(program, "p");
    fs::create_directories(folder / "trash");
    const RemovalPlan plan = removal_plan(program, Game::fl3);
    std::string error;
    {
        // With FL3_LAUNCHER_TRASH unset the AppImage plan is refused; the scope restores the
        // variable before it is set below.
        fl3test::ScopedEnv trash("FL3_LAUNCHER_TRASH", std::nullopt);
        EXPECT_FALSE(run_uninstaller(program, Game::fl3, plan, error));
        EXPECT_EQ(error, "it is not a Windows program");
    }
    fl3test::ScopedEnv trash("FL3_LAUNCHER_TRASH", text(folder / "trash"));
    ASSERT_TRUE(run_uninstaller(program, Game::fl3, plan, error)) << error;
    EXPECT_TRUE(fs::exists(folder / "trash/Ferro3.AppImage"));
    EXPECT_FALSE(fs::exists(program));
}
