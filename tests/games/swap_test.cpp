/*
 * Tests swap_in, which replaces the installed game copy in a folder with the copy staged under
 * .rebuild-part while keeping the player's files and the folder's records. SwapFolder builds that
 * starting state, and its before and after trees are what a failed and a successful swap must
 * leave. A file-operation hook records or fails single renames, which shows their order and that a
 * failure at each step either rolls back or leaves entries aside for recover_swap. Other tests
 * cover refused copies, aside folders already in the way, the older layout kept in .rebuild-older
 * and a leftover .rebuild-gone folder.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "games/copy_fixture.h"
#include "games/recovery.h"
#include "games/swap.h"
#include "games/swap_names.h"
#include "platform/file_ops.h"
#include "support/folder_tree.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace fl3test;
using sdlfe::games::swap_in;

namespace {

// Starting state: a game folder with the records, the player's files and the old copy, plus the
// incoming copy staged under .rebuild-part. Each instance has its own temporary folder.
struct SwapFolder {
    TempDir dir;
    fs::path folder = dir / "Ferrolance 3";
    FolderTree before = joined({game_folder_records(), player_files(), old_copy()});
    FolderTree after = joined({game_folder_records(), player_files(), new_copy()});

    // The incoming tree defaults to the new copy; the refusal test passes copies that ship names
    // the swap must reject.
    explicit SwapFolder(const FolderTree& incoming = new_copy())
    {
        make_folder_tree(folder, before);
        make_folder_tree(folder / ".rebuild-part", staged(incoming));
    }
    // Returns the folder's tree with every .rebuild-part entry dropped, so it can be compared with
    // before while the staged copy is still there.
    FolderTree now_without_part() const
    {
        FolderTree tree = folder_tree(folder);
        for (auto it = tree.begin(); it != tree.end();)
            it = it->first.starts_with(".rebuild-part") ? tree.erase(it) : std::next(it);
        return tree;
    }
};

} // namespace

TEST(Swap, puts_the_new_copy_in_and_keeps_the_players_files)
{
    SwapFolder f;
    std::string error;
    ASSERT_TRUE(swap_in(f.folder, fl3, error)) << error;
    EXPECT_EQ(folder_tree(f.folder), f.after) << describe(folder_tree(f.folder));
}

TEST(Swap, record_leaves_first_and_arrives_last)
{
    SwapFolder f;
    FileOpsHookReset reset;
    std::vector<qxkit::fileops::Call> renames;
    // The hook only records renames and returns a default Act, so every call still goes through.
    qxkit::fileops::set_hook([&](const qxkit::fileops::Call& call) {
        if (call.op == qxkit::fileops::Op::rename)
            renames.push_back(call);
        return qxkit::fileops::Act{};
    });
    std::string error;
    ASSERT_TRUE(swap_in(f.folder, fl3, error)) << error;
    std::vector<std::string> moves;
    for (const auto& call : renames)
        moves.push_back(fs::path(call.path).parent_path().filename().string() + "/" +
                        fs::path(call.path).filename().string() + " -> " +
                        fs::path(call.other).parent_path().filename().string());
    // At least six renames are needed for the indexing from the back below.
    ASSERT_GE(moves.size(), 6u);
    EXPECT_EQ(moves.front(), "Ferrolance 3/rebuild-game.txt -> .rebuild-old");
    // The journal is renamed into place before the first entry moves in; the record comes in last,
    // and then the aside folder is renamed to ".rebuild-gone".
    EXPECT_EQ(moves[moves.size() - 2], ".rebuild-part/rebuild-game.txt -> Ferrolance 3");
    EXPECT_EQ(moves.back(), "Ferrolance 3/.rebuild-old -> Ferrolance 3");
}

TEST(Swap, refusals_leave_the_folder_as_it_was)
{
    struct Row {
        const char* label;
        FolderTree incoming;
        const char* error;
    };
    // Each incoming copy adds one name the swap refuses. The error differs between a name the
    // installed copy keeps (saves) and names that stay with the game's folder.
    const Row rows[] = {
        {"ships a name the installed copy keeps", joined({new_copy(), {{"saves/x", "file:theirs"}}}),
         "the new copy holds saves, which the installed one keeps as its own: nothing was changed"},
        {"ships the player's data folder", joined({new_copy(), {{"user-data/x", "file:theirs"}}}),
         "the new copy holds user-data, which stays with the game's folder (no release ships it)"},
        {"ships the games index", joined({new_copy(), {{"rebuild-games.txt", "file:"}}}),
         "the new copy holds rebuild-games.txt, which stays with the game's folder (no release ships it)"},
    };
    for (const Row& row : rows) {
        SwapFolder f(row.incoming);
        FolderTree staged_copy = folder_tree(f.folder / ".rebuild-part");
        std::string error;
        EXPECT_FALSE(swap_in(f.folder, fl3, error)) << row.label;
        EXPECT_EQ(error, row.error) << row.label;
        // A refusal changes nothing outside the staging folder and leaves the staged copy
        // untouched too.
        EXPECT_EQ(f.now_without_part(), f.before) << row.label << "\n" << describe(f.now_without_part());
        EXPECT_EQ(folder_tree(f.folder / ".rebuild-part"), staged_copy) << row.label;
    }
}

TEST(Swap, failed_renames_roll_back)
{
    struct Row {
        const char* label;
        int failing_rename; // which rename of the swap fails (EBUSY)
        const char* error;
    };
    // Renames: 5 entries aside (the record first), the journal, then 5 entries in (the record last).
    const Row rows[] = {
        {"the record aside", 1,
         "the installed copy could not be moved aside (Device or resource busy): close the game and try again"},
        {"the last entry aside", 5,
         "the installed copy could not be moved aside (Device or resource busy): close the game and try again"},
        {"the journal", 6, nullptr},
        {"the first entry in", 7,
         "the new copy could not be put in place (Device or resource busy); the installed one is kept"},
        {"the record in", 11,
         "the new copy could not be put in place (Device or resource busy); the installed one is kept"},
    };
    for (const Row& row : rows) {
        SwapFolder f;
        FileOpsHookReset reset;
        // The count lives in a shared_ptr so every copy of the hook lambda shares it. The k-th
        // rename of the swap fails with EBUSY.
        auto seen = std::make_shared<int>(0);
        qxkit::fileops::set_hook([seen, k = row.failing_rename](const qxkit::fileops::Call& call) {
            if (call.op == qxkit::fileops::Op::rename && ++*seen == k)
                return qxkit::fileops::Act{qxkit::fileops::Act::fail, EBUSY};
            return qxkit::fileops::Act{};
        });
        std::string error;
        EXPECT_FALSE(swap_in(f.folder, fl3, error)) << row.label;
        qxkit::fileops::set_hook({});
        // A failed journal rename has no fixed message; the error names the folder that could not
        // be written to.
        EXPECT_EQ(error, row.error ? row.error : f.folder.string() + " could not be written to") << row.label;
        // Whichever rename fails, the entries already moved are put back and the staged copy stays
        // whole. For example, failing rename 7 returns the five entries that were moved aside.
        EXPECT_EQ(f.now_without_part(), f.before) << row.label << "\n" << describe(f.now_without_part());
        EXPECT_EQ(folder_tree(f.folder / ".rebuild-part"), staged(new_copy())) << row.label;
    }
}

TEST(Swap, a_put_back_that_fails_keeps_the_entries_aside_for_the_recovery)
{
    SwapFolder f;
    FileOpsHookReset reset;
    // The first entry moving in fails, and so does every rename after it: nothing comes back.
    qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(qxkit::fileops::Op::rename, 7, EBUSY));
    std::string error;
    EXPECT_FALSE(swap_in(f.folder, fl3, error));
    qxkit::fileops::set_hook({});
    // The installed entries stay in the marked aside folder, and the folder has no record, so the
    // recovery knows to put them back; nothing was deleted.
    EXPECT_FALSE(fs::exists(f.folder / "rebuild-game.txt"));
    EXPECT_TRUE(fs::exists(f.folder / ".rebuild-old/rebuild-game.txt"));
    EXPECT_TRUE(fs::exists(f.folder / ".rebuild-old/data/b.pak"));
    // recover_swap moves the aside entries back, restoring the starting tree exactly.
    sdlfe::games::recover_swap(f.folder, fl3);
    EXPECT_EQ(folder_tree(f.folder), f.before) << describe(folder_tree(f.folder));
}

TEST(Swap, an_aside_folder_with_entries_is_in_the_way)
{
    SwapFolder f;
    // A .rebuild-old that already holds entries makes the swap refuse without touching anything.
    make_folder_tree(f.folder / ".rebuild-old", {{"data/b.pak", "file:lost?"}});
    FolderTree held = folder_tree(f.folder);
    std::string error;
    EXPECT_FALSE(swap_in(f.folder, fl3, error));
    EXPECT_EQ(error, (f.folder / ".rebuild-old").string() + " is in the way");
    EXPECT_EQ(folder_tree(f.folder), held);
}

TEST(Swap, older_layout_moves_to_rebuild_older_and_stays)
{
    TempDir dir;
    fs::path folder = dir / "g";
    // Here the old copy lives in an fl3 subfolder instead of at the top level. After the swap it
    // is kept under .rebuild-older rather than deleted.
    make_folder_tree(folder, joined({game_folder_records(), under("fl3", old_copy())}));
    make_folder_tree(folder / ".rebuild-part", staged(new_copy()));
    std::string error;
    ASSERT_TRUE(swap_in(folder, fl3, error)) << error;
    EXPECT_EQ(folder_tree(folder), joined({game_folder_records(), new_copy(), under(".rebuild-older", old_copy())}));

    // Recreating the older layout while .rebuild-older still exists makes the next swap refuse and
    // leave the folder as it was.
    make_folder_tree(folder / "fl3", old_copy());
    fs::remove_all(folder / "rebuild-game.txt");
    make_folder_tree(folder / ".rebuild-part", staged(new_copy()));
    FolderTree held = folder_tree(folder);
    EXPECT_FALSE(swap_in(folder, fl3, error));
    EXPECT_EQ(error, (folder / ".rebuild-older").string() + " is in the way");
    EXPECT_EQ(folder_tree(folder), held);
}

TEST(Swap, leftover_gone_folder_is_no_failure)
{
    SwapFolder f;
    // A .rebuild-gone that still has content does not block the swap; it stays as it is in the
    // result.
    make_folder_tree(f.folder / ".rebuild-gone", {{"stuck", "file:"}});
    std::string error;
    ASSERT_TRUE(swap_in(f.folder, fl3, error)) << error;
    FolderTree expected = f.after;
    expected[".rebuild-gone"] = "folder";
    expected[".rebuild-gone/stuck"] = "file:";
    EXPECT_EQ(folder_tree(f.folder), expected) << describe(folder_tree(f.folder));
}

TEST(Swap, copy_without_record_keeps_no_own_names)
{
    TempDir dir;
    fs::path folder = dir / "g";
    FolderTree loose = old_copy();
    loose.erase("rebuild-game.txt");
    // Unlike the full fixture, this copy has no rebuild-game.txt, and a saves/slot1 file sits
    // beside it.
    make_folder_tree(folder, joined({game_folder_records(), loose, {{"saves/slot1", "file:s"}}}));
    make_folder_tree(folder / ".rebuild-part", staged(new_copy()));
    std::string error;
    ASSERT_TRUE(swap_in(folder, fl3, error)) << error;
    // Without the installed record every entry but the kept names went with the old copy.
    EXPECT_EQ(folder_tree(folder), joined({game_folder_records(), new_copy()}));
}
