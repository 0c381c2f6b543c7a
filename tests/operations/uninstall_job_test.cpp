/*
 * These tests run uninstall jobs on temporary folders and check what is removed, what is kept and
 * the message returned. run() captures stdout around the job and records each progress stage. Its
 * callback always returns false, and the test comment treats that as a cancel the job ignores. A
 * game-files folder goes only when asked for, when it carries the fl3-install.txt marker, and when
 * ".install.removing" is free; otherwise the copy still goes and the message names the folder. A
 * copy that cannot be removed leaves everything in place. A file-operation hook forces a rename
 * failure, to check the reason in the message.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "games/copy_fixture.h"
#include "operations/uninstall_job.h"
#include "platform/file_ops.h"
#include "support/file_tree.h"
#include "support/folder_tree.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace fl3test;

namespace {

sdlfe::own::Result run(const sdlfe::UninstallJob& job, std::vector<std::string>* stages = nullptr)
{
    testing::internal::CaptureStdout();
    // uninstall_job returns a callable; calling it with the progress callback runs the removal and
    // gives its Result.
    sdlfe::own::Result result = sdlfe::uninstall_job(job)([&](const sdlfe::own::Progress& progress) {
        if (stages)
            stages->push_back(progress.stage);
        return false; // CANCEL pressed: the removal goes on regardless
    });
    // The captured output is discarded, because only the Result and the stages are checked.
    testing::internal::GetCapturedStdout();
    return result;
}

// Every successful message ends with this sentence.
const std::string kept = " Your pilots, saves, settings and mods are kept.";

} // namespace

// A launcher-installed copy goes, and with it, on request, the game-files folder the launcher
// made, but only a folder that carries its marker and only through the name ".install.removing"
// when nothing else holds that name.
TEST(UninstallJob, removes_the_copy_and_only_a_marked_game_files_folder)
{
    struct Row {
        const char* label;
        bool with_files;
        bool marker;
        bool leftover; // ".install.removing" is there from an earlier try
        bool ok;
        const char* message; // after the name, or before the folder
        bool files_stay;
    };
    const Row rows[] = {
        {"copy only", false, true, false, true, " was uninstalled.", true},
        {"with its game files", true, true, false, true, " was uninstalled, with its game files.", false},
        {"no marker", true, false, false, false, "The game was removed; its game files were left alone: ", true},
        {"leftover of an earlier try", true, true, true, false,
         "The game was removed; its game files were left alone: ", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        TempDir dir;
        // The games folder is filled from the game's records plus an old copy, which the job is
        // able to remove.
        make_folder_tree(dir / "games/fl3", joined({game_folder_records(), old_copy()}));
        const fs::path files = dir / "write/install";
        write_file(files / "orig.dat", "original");
        if (row.marker)
            write_file(files / "fl3-install.txt", "made by the launcher\n");
        if (row.leftover)
            write_file(dir / "write/.install.removing/half.dat", "half");

        sdlfe::UninstallJob job;
        job.games_folder = (dir / "games/fl3").string();
        job.game = 0;
        // An empty files_folder asks for the copy only, leaving the game files alone.
        job.files_folder = row.with_files ? files.string() : "";
        job.name = "Ferrolance 3";
        std::vector<std::string> stages;
        const sdlfe::own::Result result = run(job, &stages);

        EXPECT_EQ(result.ok, row.ok);
        // Successes read name + message + kept. Failures read message + the files folder path.
        const std::string expected =
            row.ok ? "Ferrolance 3" + std::string(row.message) + kept : row.message + files.string();
        EXPECT_EQ(result.message, expected);
        EXPECT_FALSE(fs::exists(dir / "games/fl3/fl3.exe"));
        EXPECT_EQ(fs::exists(files / "orig.dat"), row.files_stay);
        // A leftover ".install.removing" is left as it was; when none was there, none remains
        // afterwards.
        EXPECT_EQ(fs::exists(dir / "write/.install.removing"), row.leftover);
        // The first progress stage is always the game's removal, even in the rows where the files
        // folder is refused later.
        EXPECT_EQ(stages.front(), "Removing the game");
    }
}

TEST(UninstallJob, a_copy_it_cannot_remove_leaves_the_game_files_alone)
{
    TempDir dir;
    fs::create_directories(dir / "games/fl3");
    // The folder holds only a file that does not match the game's records.
    write_file(dir / "games/fl3/fl3.exe", "not the launcher's");
    write_file(dir / "write/install/fl3-install.txt", "made by the launcher\n");
    sdlfe::UninstallJob job;
    job.games_folder = (dir / "games/fl3").string();
    job.files_folder = (dir / "write/install").string();
    job.name = "Ferrolance 3";
    const sdlfe::own::Result result = run(job);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.starts_with("Nothing was removed: ")) << result.message;
    EXPECT_TRUE(result.message.ends_with(".")) << result.message;
    EXPECT_TRUE(fs::exists(dir / "games/fl3/fl3.exe"));
    // The marked files folder survives because the copy was not removed.
    EXPECT_TRUE(fs::exists(dir / "write/install/fl3-install.txt"));
}

TEST(UninstallJob, a_game_files_folder_that_cannot_be_moved_aside_is_named_with_the_reason)
{
    TempDir dir;
    make_folder_tree(dir / "games/fl3", joined({game_folder_records(), old_copy()}));
    const fs::path files = dir / "write/install";
    write_file(files / "fl3-install.txt", "made by the launcher\n");
    // FileOpsHookReset clears the hook at the end of the test, so later tests run real file
    // operations.
    FileOpsHookReset reset;
    qxkit::fileops::set_hook([&](const qxkit::fileops::Call& call) {
        // Only the rename of the files folder fails, with EACCES; every other call goes through.
        if (call.op == qxkit::fileops::Op::rename && call.path == files.string())
            return qxkit::fileops::Act{qxkit::fileops::Act::fail, EACCES};
        return qxkit::fileops::Act{};
    });
    sdlfe::UninstallJob job;
    job.games_folder = (dir / "games/fl3").string();
    job.files_folder = files.string();
    job.name = "Ferrolance 3";
    const sdlfe::own::Result result = run(job);
    EXPECT_FALSE(result.ok);
    // The error text from strerror(EACCES) is quoted in parentheses, and the folder follows the
    // colon.
    EXPECT_EQ(result.message, "The game was removed; its game files could not be (" +
                                  std::string(std::strerror(EACCES)) + "): " + files.string());
    EXPECT_TRUE(fs::exists(files / "fl3-install.txt"));
}
