/*
 * Tests recover_swap and recover_game_folder, which bring a game folder back to a whole state
 * after a swap stopped part way. The swap's own folders are ".rebuild-old" for what was moved
 * aside, ".rebuild-part" for a staged copy and ".rebuild-gone" for removal. A ".rebuild-staging"
 * file marks a folder as the launcher's, and a ".rebuild-moving-in" journal lists what was being
 * moved in. Each case builds a FolderTree on disk from the copy fixtures, runs recovery and
 * compares the whole resulting tree. In some cases a fileops hook makes chosen operations fail, to
 * check that a partial recovery keeps what it could not move and that a later run finishes the
 * work.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "games/copy_fixture.h"
#include "games/recovery.h"
#include "platform/file_ops.h"
#include "support/folder_tree.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace fl3test;
using sdlfe::games::recover_game_folder;
using sdlfe::games::recover_swap;

namespace {

// The marker: an empty ".rebuild-staging" file. Placed under one of the swap folders, it makes
// that folder the launcher's to clear or put back.
const FolderTree marker = {{".rebuild-staging", "file:"}};

FolderTree without(FolderTree tree, const std::string& name)
{
    // erase returns the following iterator, so the loop advances safely while removing. The
    // "name/" prefix keeps a sibling: without(t, "data") drops "data" and "data/b.pak" but not
    // "database".
    for (auto it = tree.begin(); it != tree.end();)
        it = it->first == name || it->first.starts_with(name + "/") ? tree.erase(it) : std::next(it);
    return tree;
}

// Collects each listed entry and everything below it. Because the result is a map, the order of
// the names does not matter.
FolderTree only(const FolderTree& tree, std::initializer_list<std::string> names)
{
    FolderTree picked;
    for (const std::string& name : names) {
        for (const auto& [path, what] : tree) {
            if (path == name || path.starts_with(name + "/"))
                picked[path] = what;
        }
    }
    return picked;
}

// Builds a journal file entry: the "file:" prefix, then a comment line, then one name per line.
// For example journal({"data"}) gives "file:# The names…\ndata\n".
std::string journal(std::initializer_list<std::string> names)
{
    std::string text = "# The names this swap moves into the game's folder, one a line.\n";
    for (const std::string& name : names)
        text += name + "\n";
    return "file:" + text;
}

} // namespace

TEST(Recovery, stopped_swaps_are_put_back)
{
    // kept, the records plus the player's files, is in every row's folder. installed is what every
    // row must come back to.
    const FolderTree kept = joined({game_folder_records(), player_files()});
    const FolderTree installed = joined({kept, old_copy()});
    struct Row {
        const char* label;
        FolderTree folder; // the game folder as the stop left it
    };
    const Row rows[] = {
        {"right after the record went aside",
         joined({without(installed, "rebuild-game.txt"),
                 under(".rebuild-old", joined({marker, only(old_copy(), {"rebuild-game.txt"})}))})},
        {"half-way through moving aside",
         joined({kept, only(old_copy(), {"old-only.txt", "rebuild-files.sha256"}),
                 under(".rebuild-old", joined({marker, only(old_copy(), {"rebuild-game.txt", "data", "fl3.exe"})}))})},
        // The new copy shares "data" and "fl3.exe" with the installed one: only the journal tells
        // that the ones in the folder are the new copy's.
        {"half-way through moving in",
         joined({kept, only(new_copy(), {"data", "fl3.exe", "new-only.txt"}),
                 under(".rebuild-old", joined({marker,
                                               old_copy(),
                                               {{".rebuild-moving-in", journal({"data", "fl3.exe", "new-only.txt",
                                                                                "rebuild-files.sha256"})}}})),
                 under(".rebuild-part", staged(only(new_copy(), {"rebuild-files.sha256", "rebuild-game.txt"})))})},
        {"with the journal still being written",
         joined({kept, under(".rebuild-old", joined({marker, old_copy(), {{".rebuild-moving-in.part", "file:# The"}}})),
                 under(".rebuild-part", staged(new_copy()))})},
        {"a removal that stopped", joined({kept, under(".rebuild-old", joined({marker, old_copy()}))})},
    };
    for (const Row& row : rows) {
        TempDir dir;
        make_folder_tree(dir / "g", row.folder);
        // Recovery works in place. folder_tree then reads back every entry, and describe prints it
        // when the comparison fails.
        recover_swap(dir / "g", fl3);
        EXPECT_EQ(folder_tree(dir / "g"), installed) << row.label << "\n" << describe(folder_tree(dir / "g"));
    }
}

TEST(Recovery, finished_swaps_and_leftovers_are_cleared)
{
    // done is the folder after a finished swap. Each row adds leftovers, and only rows with
    // cleared true must go back to exactly done.
    const FolderTree done = joined({game_folder_records(), player_files(), new_copy()});
    struct Row {
        const char* label;
        FolderTree extra;
        bool cleared;
    };
    // In this game's own folder, an unmarked gone folder is cleared even with files in it. An
    // unmarked staging or aside folder that holds files is kept, and an empty unmarked staging
    // folder is cleared.
    const Row rows[] = {
        {"the new record arrived",
         under(".rebuild-old", joined({marker, old_copy(), {{".rebuild-moving-in", journal({"data"})}}})), true},
        {"an aside folder marked before anything moved", under(".rebuild-old", marker), true},
        {"a staged copy", under(".rebuild-part", staged(new_copy())), true},
        {"a gone folder being emptied", under(".rebuild-gone", joined({marker, {{"data/b.pak", "file:"}}})), true},
        {"an emptied gone folder whose marker went", under(".rebuild-gone", {}), true},
        {"an unmarked gone folder with files", under(".rebuild-gone", {{"x", "file:"}}), true},
        {"an empty unmarked staging folder", under(".rebuild-part", {}), true},
        {"an unmarked staging folder with files", under(".rebuild-part", {{"x", "file:theirs"}}), false},
        {"an unmarked aside folder with files", under(".rebuild-old", {{"x", "file:theirs"}}), false},
    };
    for (const Row& row : rows) {
        TempDir dir;
        make_folder_tree(dir / "g", joined({done, row.extra}));
        recover_swap(dir / "g", fl3);
        EXPECT_EQ(folder_tree(dir / "g"), row.cleared ? done : joined({done, row.extra})) << row.label;
    }
}

// A folder that is not this game's (a folder picked for a first install, or another game's) may
// hold folders of these names that the launcher never made: only what carries the marker is the
// launcher's to clear, however empty the rest is.
TEST(Recovery, in_a_folder_that_is_not_this_games_only_marked_folders_are_touched)
{
    const struct {
        const char* label;
        FolderTree folder;
    } folders[] = {
        {"a folder without records", player_files()},
        {"another game's folder", joined({{{"rebuild-game-folder.txt", "file:game=fl1\n"}}, player_files()})},
    };
    const struct {
        const char* label;
        FolderTree extra;
        bool cleared;
    } rows[] = {
        {"an empty unmarked aside folder", under(".rebuild-old", {}), false},
        {"an empty unmarked staging folder", under(".rebuild-part", {}), false},
        {"an empty unmarked gone folder", under(".rebuild-gone", {}), false},
        {"an unmarked gone folder with files", under(".rebuild-gone", {{"x", "file:theirs"}}), false},
        {"a marked staging folder", under(".rebuild-part", staged(new_copy())), true},
        {"a marked gone folder", under(".rebuild-gone", joined({marker, {{"a", "file:"}}})), true},
    };
    // Every leftover is tried in both kinds of foreign folder, 12 cases in all. Here even the
    // empty unmarked swap folders stay.
    for (const auto& folder : folders) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(folder.label) + ", " + row.label);
            TempDir dir;
            make_folder_tree(dir / "f", joined({folder.folder, row.extra}));
            recover_swap(dir / "f", fl3);
            EXPECT_EQ(folder_tree(dir / "f"), row.cleared ? folder.folder : joined({folder.folder, row.extra}))
                << describe(folder_tree(dir / "f"));
        }
    }
}

TEST(Recovery, a_gone_folder_that_cannot_all_go_stays_marked)
{
    TempDir dir;
    const FolderTree done = joined({game_folder_records(), new_copy()});
    make_folder_tree(dir / "g",
                     joined({done, under(".rebuild-gone", joined({marker, {{"a", "file:"}, {"b", "file:"}}}))}));
    {
        FileOpsHookReset reset;
        // Removals are made to fail with EBUSY from the given count on, so the gone folder cannot
        // be emptied. FileOpsHookReset puts the hooks back when this block ends.
        qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(qxkit::fileops::Op::remove, 1, EBUSY));
        testing::internal::CaptureStdout();
        recover_swap(dir / "g", fl3);
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("fl3: launcher: games: fl3: " + (dir / "g/.rebuild-gone").string() +
                           " could not all go yet (a program of it still running?)"),
                  std::string::npos)
            << log;
    }
    // The marker survives the failed pass, so the second recover_swap, now without the hook, still
    // treats the folder as the launcher's and removes it.
    EXPECT_TRUE(fs::exists(dir / "g/.rebuild-gone/.rebuild-staging"));
    recover_swap(dir / "g", fl3);
    EXPECT_EQ(folder_tree(dir / "g"), done);
}

TEST(Recovery, put_back_log_line)
{
    TempDir dir;
    make_folder_tree(dir / "g", joined({game_folder_records(), under(".rebuild-old", joined({marker, old_copy()}))}));
    testing::internal::CaptureStdout();
    recover_swap(dir / "g", fl3);
    std::string log = testing::internal::GetCapturedStdout();
    // The exact log line for a put-back: the game's name, then the folder.
    EXPECT_EQ(log, "fl3: launcher: games: fl3: a stopped swap in " + (dir / "g").string() + " put back as it was\n");
}

TEST(Recovery, game_folder_form_looks_only_at_this_games_folder)
{
    TempDir dir;
    const FolderTree stopped = joined({player_files(), under(".rebuild-old", joined({marker, old_copy()}))});
    make_folder_tree(dir / "other", joined({{{"rebuild-game-folder.txt", "file:game=fl1\n"}}, stopped}));
    make_folder_tree(dir / "ours", joined({game_folder_records(), stopped}));
    write_file(dir / "file", "x");
    FolderTree other = folder_tree(dir / "other");
    // An empty path, a missing folder, a plain file and another game's folder are all left as they
    // were. In the last of these that includes its marked ".rebuild-old". Only the folder with
    // this game's records is put back.
    recover_game_folder("", fl3);
    recover_game_folder((dir / "missing").string(), fl3);
    recover_game_folder((dir / "file").string(), fl3);
    recover_game_folder((dir / "other").string(), fl3);
    EXPECT_EQ(folder_tree(dir / "other"), other);
    recover_game_folder((dir / "ours").string(), fl3);
    EXPECT_EQ(folder_tree(dir / "ours"), joined({game_folder_records(), player_files(), old_copy()}));
}

// A put-back that could not bring everything back used to return the record first and then empty
// ".rebuild-old", losing what was still in it. The record now comes back last and only with all
// the rest, and ".rebuild-old" keeps what it still holds until a later recovery.
TEST(Recovery, a_put_back_that_fails_part_way_keeps_what_is_aside)
{
    TempDir dir;
    const FolderTree installed = joined({game_folder_records(), player_files(), old_copy()});
    make_folder_tree(dir / "g", joined({game_folder_records(), player_files(),
                                        under(".rebuild-old", joined({marker, old_copy()}))}));
    {
        FileOpsHookReset reset;
        // The counter is shared, so every copy of the hook counts on the same int.
        auto seen = std::make_shared<int>(0);
        qxkit::fileops::set_hook([seen](const qxkit::fileops::Call& call) {
            // Only the second rename fails; every other file operation goes through.
            bool second_rename = call.op == qxkit::fileops::Op::rename && ++*seen == 2;
            return second_rename ? qxkit::fileops::Act{qxkit::fileops::Act::fail, EBUSY} : qxkit::fileops::Act{};
        });
        testing::internal::CaptureStdout();
        recover_swap(dir / "g", fl3);
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("could not all be put back yet"), std::string::npos) << log;
    }
    // Since the record comes back last, it is still aside after the failure, and so is the marker.
    // That leaves the next recovery the whole put-back to finish.
    EXPECT_FALSE(fs::exists(dir / "g/rebuild-game.txt"));
    EXPECT_TRUE(fs::exists(dir / "g/.rebuild-old/rebuild-game.txt"));
    EXPECT_TRUE(fs::exists(dir / "g/.rebuild-old/.rebuild-staging"));
    recover_swap(dir / "g", fl3);
    EXPECT_EQ(folder_tree(dir / "g"), installed) << describe(folder_tree(dir / "g"));
}
