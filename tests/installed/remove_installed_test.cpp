/*
 * Checks removal of a game copy the launcher installed, in two layouts. One is a flat game folder
 * holding the launcher's records. The other is a games folder with its index, where the copy lives
 * in an fl3 sub-folder. Trees are built by joining copy_fixture helpers and are compared as whole
 * folder trees. Failures are injected through the qxkit::fileops hook, and the crash test stops
 * the removal at each file operation, recovers, then removes again.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "games/carry_over.h"
#include "games/copy_fixture.h"
#include "games/crash_loop.h"
#include "games/recovery.h"
#include "installed/remove_installed.h"
#include "platform/file_ops.h"
#include "support/folder_tree.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace fl3test;
using sdlfe::games::remove_empty_family_folder;
using sdlfe::games::remove_installed;

namespace {

// The games folder's index, which removing a sub-folder copy leaves in place.
const FolderTree index_file = {{"rebuild-games.txt", "file:# games\n"}};

// Every removal here is of fl3.
bool remove(const fs::path& folder, std::string& reason) { return remove_installed(folder.string(), fl3, reason); }

} // namespace

// Without the copy's file list, only names kept for the player survive, and the saves from
// player_files are not among them.
TEST(RemoveInstalled, flat_copy_without_file_list_keeps_only_kept_names)
{
    TempDir dir;
    make_folder_tree(dir / "g", joined({game_folder_records(), player_files(), old_copy(false)}));
    std::string reason;
    ASSERT_TRUE(remove(dir / "g", reason)) << reason;
    FolderTree kept = joined({game_folder_records(), player_files()});
    kept.erase("saves");
    kept.erase("saves/slot1");
    EXPECT_EQ(folder_tree(dir / "g"), kept) << describe(folder_tree(dir / "g"));
}

// With the file list, entries it does not list count as the player's, so saves stays and a single
// log line names it.
TEST(RemoveInstalled, flat_copy_with_file_list_keeps_unlisted_names_and_logs_them)
{
    TempDir dir;
    make_folder_tree(dir / "g", joined({game_folder_records(), player_files(), old_copy()}));
    std::string reason;
    testing::internal::CaptureStdout();
    bool ok = remove(dir / "g", reason);
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok) << reason;
    EXPECT_EQ(folder_tree(dir / "g"), joined({game_folder_records(), player_files()}));
    EXPECT_EQ(log, "fl3: launcher: games: fl3: " + (dir / "g/saves").string() + " kept (not the program's)\n");
}

// When only the records and a .DS_Store would be left, the whole folder goes.
TEST(RemoveInstalled, flat_copy_leaving_only_records_takes_its_folder_along)
{
    TempDir dir;
    make_folder_tree(dir / "g", joined({game_folder_records(), old_copy(), {{".DS_Store", "file:"}}}));
    std::string reason;
    ASSERT_TRUE(remove(dir / "g", reason)) << reason;
    EXPECT_FALSE(fs::exists(dir / "g"));
}

// A failed rename used to leave the moved entries aside while the player read "Nothing was
// removed"; they are put back before the answer.
TEST(RemoveInstalled, flat_removal_that_fails_puts_everything_back)
{
    TempDir dir;
    const FolderTree before = joined({game_folder_records(), player_files(), old_copy()});
    make_folder_tree(dir / "g", before);
    FileOpsHookReset reset;
    qxkit::fileops::set_hook(qxkit::fileops::fail_at(6, EBUSY)); // the third entry moving aside
    std::string reason;
    EXPECT_FALSE(remove(dir / "g", reason));
    qxkit::fileops::set_hook({});
    // The reason carries the system's text for EBUSY, and every entry moved aside before the
    // failure is back in place.
    EXPECT_EQ(reason, "it could not be removed (Device or resource busy): close the game and try again");
    EXPECT_EQ(folder_tree(dir / "g"), before) << describe(folder_tree(dir / "g"));
}

TEST(RemoveInstalled, sub_folder_copy_of_another_game_is_refused)
{
    TempDir dir;
    // The folder holds only a record naming fl1, and the refusal names the fl3 sub-folder's path.
    make_folder_tree(dir / "g", {{"rebuild-game.txt", "file:game=fl1\n"}});
    std::string reason;
    EXPECT_FALSE(remove(dir / "g", reason));
    EXPECT_EQ(reason, (dir / "g/fl3").string() + " is not a game the launcher installed");
}

TEST(RemoveInstalled, sub_folder_copy)
{
    struct Row {
        const char* label;
        FolderTree extra; // beside the copy in its sub-folder
        FolderTree stays; // what stays of the sub-folder (nothing: it goes)
    };
    // The player's data folder and notes stay, and so do unlisted saves, while an empty folder
    // such as music goes. When nothing stays, the sub-folder itself goes and only the index is
    // left.
    const Row rows[] = {
        {"nothing of the player's", {{"install", "folder"}}, {}},
        {"the player's data and notes",
         {{"user-data/save.dat", "file:s"}, {"qxkit-notes.txt", "file:n"}, {"music", "folder"}},
         {{"user-data", "folder"}, {"user-data/save.dat", "file:s"}, {"qxkit-notes.txt", "file:n"}}},
        {"unlisted saves", {{"saves/slot1", "file:1"}}, {{"saves", "folder"}, {"saves/slot1", "file:1"}}},
    };
    for (const Row& row : rows) {
        TempDir dir;
        make_folder_tree(dir / "games", joined({index_file, under("fl3", joined({old_copy(), row.extra}))}));
        std::string reason;
        ASSERT_TRUE(remove(dir / "games", reason)) << row.label << ": " << reason;
        FolderTree expected = index_file;
        if (!row.stays.empty())
            expected = joined({index_file, under("fl3", row.stays)});
        EXPECT_EQ(folder_tree(dir / "games"), expected) << row.label << "\n" << describe(folder_tree(dir / "games"));
    }
}

// Deletions that failed used to be answered with true.
TEST(RemoveInstalled, sub_folder_deletions_that_fail_answer_false)
{
    TempDir dir;
    make_folder_tree(dir / "games",
                     joined({index_file, under("fl3", joined({old_copy(), {{"user-data/s", "file:s"}}}))}));
    FileOpsHookReset reset;
    // Every file removal from the first one on fails with EBUSY.
    qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(qxkit::fileops::Op::remove, 1, EBUSY));
    std::string reason;
    EXPECT_FALSE(remove(dir / "games", reason));
    qxkit::fileops::set_hook({});
    EXPECT_EQ(reason, "it could not be removed (Device or resource busy): close the game and try again");
    // What could not go yet stays marked; the copy no longer counts as installed.
    EXPECT_TRUE(fs::exists(dir / "games/fl3/.rebuild-gone/.rebuild-staging"));
    EXPECT_FALSE(fs::exists(dir / "games/fl3/rebuild-game.txt"));
    std::string error;
    // Recovery finishes what was staged and leaves only the player's data.
    ASSERT_TRUE(sdlfe::games::recover_games_folder_copy((dir / "games").string(), fl3, error)) << error;
    EXPECT_EQ(folder_tree(dir / "games"),
              joined({index_file, under("fl3", {{"user-data", "folder"}, {"user-data/s", "file:s"}})}));
}

// An aside folder .fl3.old holding an old copy is cleared along with the removal. One holding
// another entry is refused with a reason naming it.
TEST(RemoveInstalled, leftover_aside_folder)
{
    TempDir dir;
    make_folder_tree(dir / "a", joined({index_file, under("fl3", old_copy()), under(".fl3.old", old_copy())}));
    make_folder_tree(dir / "b", joined({index_file, under("fl3", old_copy()), {{".fl3.old/x", "file:"}}}));
    std::string reason;
    ASSERT_TRUE(remove(dir / "a", reason)) << reason;
    EXPECT_EQ(folder_tree(dir / "a"), index_file);
    EXPECT_FALSE(remove(dir / "b", reason));
    EXPECT_EQ(reason,
              (dir / "b/.fl3.old").string() + " is in the way and is not the launcher's: move it and try again");
}

TEST(RemoveInstalled, empty_family_folder_needs_its_record)
{
    TempDir dir;
    fs::create_directories(dir / "plain");
    make_folder_tree(dir / "ours", game_folder_records());
    make_folder_tree(dir / "busy", joined({game_folder_records(), {{"user-data", "folder"}}}));
    // Only a folder holding just its records is removed. A folder without the record, one with
    // other entries, and an empty path are left alone.
    remove_empty_family_folder((dir / "plain").string());
    remove_empty_family_folder((dir / "ours").string());
    remove_empty_family_folder((dir / "busy").string());
    remove_empty_family_folder("");
    EXPECT_TRUE(fs::exists(dir / "plain"));
    EXPECT_FALSE(fs::exists(dir / "ours"));
    EXPECT_TRUE(fs::exists(dir / "busy/rebuild-game-folder.txt"));
}

// A removal stopped at any file operation, then recovered (the recovery itself stopped anywhere
// and run again), leaves the whole copy or none of it, the player's files as they were and no
// working folder; removing again then finishes the job.
TEST(RemoveInstalledCrash, every_stop_ends_with_the_whole_copy_or_none)
{
    struct Row {
        const char* label;
        bool flat;
        FolderTree before; // the folder given to the removal
        FolderTree after;
    };
    const Row rows[] = {
        {"flat", true, joined({game_folder_records(), player_files(), old_copy()}),
         joined({game_folder_records(), player_files()})},
        {"sub-folder with the player's files", false,
         joined({index_file, under("fl3", joined({old_copy(), {{"user-data/s", "file:s"}, {"saves/1", "file:1"}}}))}),
         joined({index_file, under("fl3", {{"user-data", "folder"},
                                           {"user-data/s", "file:s"},
                                           {"saves", "folder"},
                                           {"saves/1", "file:1"}})})},
        {"sub-folder alone", false, joined({index_file, under("fl3", old_copy())}), index_file},
    };
    for (const Row& row : rows) {
        TempDir dir;
        fs::path g = dir / "g";
        // Each layout has its own recovery, and the flat one is always counted as succeeding.
        auto recover = [&] {
            if (row.flat) {
                sdlfe::games::recover_swap(g, fl3);
                return true;
            }
            std::string error;
            return sdlfe::games::recover_games_folder_copy(g.string(), fl3, error);
        };
        // The first function rebuilds the starting tree and the second removes; the third checks
        // the state after the removal's stop k, with the recovery itself stopped at each j in
        // turn.
        int calls = for_every_stop(
            [&] {
                fs::remove_all(g);
                make_folder_tree(g, row.before);
            },
            [&] {
                std::string reason;
                return remove(g, reason);
            },
            [&](int k) {
                recover_at_every_stop(g, recover, [&](int j) {
                    FolderTree now = folder_tree(g);
                    // After every recovery step, the folder must be exactly the starting tree or
                    // the finished one.
                    ASSERT_TRUE(now == row.before || now == row.after)
                        << row.label << ": removal stopped at " << k << ", recovery at " << j << ":\n"
                        << describe(now);
                });
                // When the copy came back whole, a fresh removal must reach the finished tree.
                if (folder_tree(g) == row.before) {
                    std::string reason;
                    ASSERT_TRUE(remove(g, reason)) << row.label << " after the stop at " << k << ": " << reason;
                    ASSERT_EQ(folder_tree(g), row.after) << row.label << " after the stop at " << k;
                }
            });
        // More than five calls shows the stops reached well into the removal's file operations.
        EXPECT_GT(calls, 5) << row.label;
    }
}

// A .rebuild-old folder that already holds entries blocks the removal, and the folder is left
// unchanged.
TEST(RemoveInstalled, an_aside_folder_with_entries_is_in_the_way)
{
    TempDir dir;
    const FolderTree before =
        joined({game_folder_records(), old_copy(), {{".rebuild-old/data/b.pak", "file:kept aside"}}});
    make_folder_tree(dir / "g", before);
    std::string reason;
    EXPECT_FALSE(remove(dir / "g", reason));
    EXPECT_EQ(reason, (dir / "g/.rebuild-old").string() + " is in the way");
    EXPECT_EQ(folder_tree(dir / "g"), before);
}
