/*
 * Tests where the shared games folder and a game's own folder are found, and how an older games
 * folder is moved into place. It also covers claiming a game's folder, checking the games index
 * and recording the family folder. Places sets the environment variables the code reads so every
 * path resolves inside one temporary folder, and PortableFor turns portable mode on for a block.
 * File operations go through the qxkit fileops hook, which the tests use to log each call or to
 * make one fail with an errno. Claim and index rows build a fresh tree and compare it after the
 * call.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/portable_mode.h"
#include "datafolder/family_record.h"
#include "games/copy_fixture.h"
#include "games/games_folder.h"
#include "platform/file_ops.h"
#include "support/file_tree.h"
#include "support/folder_tree.h"
#include "support/replaced_names.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace fl3test;
using namespace sdlfe::games;

namespace {

// The places the games folder code reads, all inside one test folder.
struct Places {
    TempDir dir;
    // FL3_GAMES_DIR starts unset and the two app-data variables point inside dir, so every default
    // folder lands under the test folder.
    ScopedEnv games_dir{"FL3_GAMES_DIR", std::nullopt};
    ScopedEnv local{"LOCALAPPDATA", (dir / "local").string()};
    ScopedEnv roaming{"APPDATA", (dir / "roaming").string()};
};

struct PortableFor {
    // Portable mode is process-wide; the destructor sets it back to the default so later tests run
    // without it.
    explicit PortableFor(const sdlfe::PortableMode& mode) { sdlfe::set_portable_mode(mode); }
    ~PortableFor() { sdlfe::set_portable_mode({}); }
};

// These are the exact texts that a claim or an index check writes; written files are compared
// against them byte for byte.
const char* const index_text = "# The Ferrolance 3 Vidarod launcher's games. Each folder is one game it installed.\n";
const char* const folder_record_text = "# A game's folder, made by the Ferrolance 3 Vidarod launcher or the game's "
                                       "setup: its program and its game files.\n"
                                       "game=fl3\n";

} // namespace

TEST(GamesFolder, default_places)
{
    Places p;
    // A true flag turns off the default, and an empty FL3_GAMES_DIR also gives no folder. A
    // non-empty FL3_GAMES_DIR is used even when the flag is true.
    EXPECT_EQ(default_games_folder(false), (p.dir / "local/Ironmark/games").string());
    EXPECT_EQ(default_games_folder(true), "");
    p.games_dir.set("");
    EXPECT_EQ(default_games_folder(false), "");
    p.games_dir.set("/somewhere/games");
    EXPECT_EQ(default_games_folder(true), "/somewhere/games");
}

TEST(GamesFolder, a_games_own_folder)
{
    Places p;
    // note starts stale to show that a plain lookup clears it.
    std::string note = "stale";
    EXPECT_EQ(family_game_folder(fl3, false, &note), (p.dir / "local/Programs/Ironmark/Ferrolance 3").string());
    EXPECT_EQ(note, "");
    EXPECT_EQ(family_game_folder(fl3, true, &note), "");

    // Once a family record is written, the game's folder is its root plus the game's folder name.
    sdlfe::FamilyRecord record{(p.dir / "family").string(), "user", "launcher", ""};
    std::string reason;
    ASSERT_TRUE(sdlfe::write_family_record(record, reason)) << reason;
    EXPECT_EQ(family_game_folder(fl3, false), (p.dir / "family/Ferrolance 3").string());

    {
        // In portable mode the game's folder sits beside the user-data folder, while the default
        // games folder does not change.
        PortableFor portable({true, true, (p.dir / "portable/user-data").string(), ""});
        EXPECT_EQ(family_game_folder(fl3, false), (p.dir / "portable/Ferrolance 3").string());
        EXPECT_EQ(default_games_folder(false), (p.dir / "local/Ironmark/games").string());
    }
    // A set FL3_GAMES_DIR wins over the family record, even with the flag on.
    p.games_dir.set((p.dir / "g").string());
    EXPECT_EQ(family_game_folder(fl3, true), (p.dir / "g/Ferrolance 3").string());
}

TEST(GamesFolder, an_older_games_folder_moves_into_place)
{
    Places p;
    std::string games = (p.dir / "local/Ironmark/games").string();
    fs::path older = p.dir / "local/Pellucid/Ironmark/games";
    make_folder_tree(older, {{"rebuild-games.txt", "file:x"}, {"fl3/fl3.exe", "file:p"}});
    write_file(p.dir / "fl3.cfg", "games=" + older.string() + "/fl3\nother=/elsewhere\n");
    testing::internal::CaptureStdout();
    // The older folder is moved to the new place and returned. The games= line of fl3.cfg has its
    // prefix rewritten while other lines stay, and the emptied folders above the older one are
    // removed.
    EXPECT_EQ(move_games_folder(games, (p.dir / "fl3.cfg").string()), games);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "fl3: the games folder: " + older.string() + " moved to " + games + "\n");
    EXPECT_EQ(read_file(games + "/fl3/fl3.exe"), "p");
    EXPECT_EQ(read_file(p.dir / "fl3.cfg"), "games=" + games + "/fl3\nother=/elsewhere\n");
    EXPECT_FALSE(fs::exists(p.dir / "local/Pellucid"));
}

TEST(GamesFolder, a_failed_move_keeps_the_older_folder_for_this_run)
{
    Places p;
    std::string games = (p.dir / "local/Ironmark/games").string();
    fs::path older = p.dir / "local/Pellucid/Ironmark/games";
    make_folder_tree(older, {{"fl3/fl3.exe", "file:p"}, {"../keep.txt", "file:k"}});
    FileOpsHookReset reset;
    // The rename fails with EXDEV, as a move across devices would. The older folder stays intact
    // and is returned, so this run keeps using it.
    qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(qxkit::fileops::Op::rename, 1, EXDEV));
    testing::internal::CaptureStderr();
    EXPECT_EQ(move_games_folder(games, (p.dir / "fl3.cfg").string()), older.string());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "fl3: the games folder: cannot move " + older.string() + " to " + games + "; " + older.string() +
                       " stays in use\n");
    EXPECT_TRUE(fs::exists(older / "fl3/fl3.exe"));

    qxkit::fileops::set_hook({});
    // With FL3_GAMES_DIR naming the new place, the call returns it and leaves the older folder
    // where it is.
    p.games_dir.set(games);
    EXPECT_EQ(move_games_folder(games, (p.dir / "fl3.cfg").string()), games);
    EXPECT_TRUE(fs::exists(older / "fl3/fl3.exe"));
}

TEST(GamesFolder, claiming_a_games_folder)
{
    struct Row {
        const char* label;
        FolderTree tree; // "-": nothing there
        bool ok;
        std::string reason_tail;
        bool written; // the two records were written by the claim
    };
    // A "-" entry means no folder is made at all. Rows that write must leave exactly the two
    // record texts and no .part file, and other rows must leave the tree as it was. A leftover
    // .part record from a stopped claim is replaced, while a CR LF folder record counts as another
    // game's.
    const Row rows[] = {
        {"nothing there", {{"-", ""}}, true, "", true},
        {"only user data", {{"user-data/save", "file:s"}}, true, "", true},
        {"already this game's", {{"rebuild-game-folder.txt", "file:game=fl3\n"}}, true, "", false},
        {"another game's, empty otherwise",
         {{"rebuild-game-folder.txt", "file:game=fl1\n"}},
         false,
         " is another game's folder: pick another",
         false},
        {"this game's with CR LF",
         {{"rebuild-game-folder.txt", "file:game=fl3\r\n"}},
         false,
         " is another game's folder: pick another",
         false},
        {"someone's files",
         {{"notes.txt", "file:n"}},
         false,
         " holds files that are not this game's: pick an empty folder",
         false},
        {"a stopped claim's temporary record", {{"rebuild-game-folder.txt.part", "file:# A"}}, true, "", true},
    };
    for (const Row& row : rows) {
        TempDir dir;
        fs::path folder = dir / "Ferrolance 3";
        if (!row.tree.count("-"))
            make_folder_tree(folder, with_folders(row.tree));
        // Taken before the claim, so a refused claim can be shown to have changed nothing.
        FolderTree before = folder_tree(folder);
        std::string reason;
        EXPECT_EQ(take_game_folder(folder.string(), fl3, reason), row.ok) << row.label;
        EXPECT_EQ(reason, row.ok ? "" : folder.string() + row.reason_tail) << row.label;
        if (row.written) {
            EXPECT_EQ(read_file(folder / "rebuild-game-folder.txt"), folder_record_text) << row.label;
            EXPECT_EQ(read_file(folder / "rebuild-games.txt"), index_text) << row.label;
            EXPECT_FALSE(fs::exists(folder / "rebuild-game-folder.txt.part")) << row.label;
        } else {
            EXPECT_EQ(folder_tree(folder), before) << row.label;
        }
    }
}

// The claim's record comes from "rebuild-game-folder.txt.part", which every recovery removes by name:
// its name is on the disk before anything else changes, and a claim whose record cannot be put
// there has failed.
TEST(GamesFolder, a_claims_record_is_on_the_disk_under_its_name_before_anything_else)
{
    TempDir dir;
    const fs::path folder = dir / "Ferrolance 3";
    const std::string record = (folder / "rebuild-game-folder.txt").string();
    std::vector<qxkit::fileops::Call> calls;
    FileOpsHookReset reset;
    // This hook records every file operation and lets each one run, so the order of writes,
    // renames and syncs can be checked after a claim that succeeds.
    qxkit::fileops::set_hook([&](const qxkit::fileops::Call& call) {
        calls.push_back(call);
        return qxkit::fileops::Act{};
    });
    std::string reason;
    ASSERT_TRUE(take_game_folder(folder.string(), fl3, reason)) << reason;
    EXPECT_EQ(first_name_left_unflushed(calls, renamed_from_part()), "");

    // Each pass fails one kind of flush with EIO, but only after the rename onto the record's
    // final name. The claim must then fail, so flushing the renamed record and flushing its folder
    // both count toward success.
    for (const qxkit::fileops::Op op : {qxkit::fileops::Op::sync_file, qxkit::fileops::Op::sync_folder}) {
        SCOPED_TRACE(op == qxkit::fileops::Op::sync_file ? "the record under its name" : "its folder");
        // Clearing the folder each pass makes every claim start with nothing there.
        fs::remove_all(folder);
        bool renamed = false;
        qxkit::fileops::set_hook([&](const qxkit::fileops::Call& call) {
            // renamed latches once any rename has the record's path as call.other, and stays true
            // for every later call.
            renamed = renamed || (call.op == qxkit::fileops::Op::rename && call.other == record);
            return renamed && call.op == op ? qxkit::fileops::Act{qxkit::fileops::Act::fail, EIO}
                                            : qxkit::fileops::Act{};
        });
        reason.clear();
        EXPECT_FALSE(take_game_folder(folder.string(), fl3, reason));
        EXPECT_EQ(reason, folder.string() + " could not be written to");
    }
}

TEST(GamesFolder, marking_a_games_folder)
{
    struct Row {
        const char* label;
        FolderTree tree;
        bool ok;
        std::string reason; // "@" stands for the folder
    };
    // A missing folder is made and given the index, and one already holding rebuild-games.txt
    // passes whatever else is in it. Unmarked files are refused, and a plain file at the path
    // means the folder cannot be made.
    const Row rows[] = {
        {"new", {}, true, ""},
        {"marked, whatever it holds", {{"rebuild-games.txt", "file:"}, {"x", "file:"}}, true, ""},
        {"files of its own",
         {{"x", "file:"}},
         false,
         "@ holds files that are not the launcher's: move them and try again"},
        {"a file in the way", {{"-file", ""}}, false, "the games folder @ could not be made"},
    };
    for (const Row& row : rows) {
        TempDir dir;
        fs::path folder = dir / "games";
        // The "-file" row puts a file where the folder should be.
        if (row.tree.count("-file"))
            write_file(folder, "x");
        else if (!row.tree.empty())
            make_folder_tree(folder, row.tree);
        FolderTree before = folder_tree(folder);
        std::string reason;
        EXPECT_EQ(check_games_index(folder.string(), reason), row.ok) << row.label;
        std::string expected = row.reason;
        // Only the first '@' is replaced with the folder's path.
        if (std::size_t at = expected.find('@'); at != std::string::npos)
            expected.replace(at, 1, folder.string());
        EXPECT_EQ(reason, expected) << row.label;
        if (row.ok && row.tree.empty())
            EXPECT_EQ(read_file(folder / "rebuild-games.txt"), index_text);
        if (!row.ok)
            EXPECT_EQ(folder_tree(folder), before) << row.label;
    }
    std::string reason;
    EXPECT_FALSE(check_games_index("", reason));
    EXPECT_EQ(reason, "there is no games folder");
}

TEST(GamesFolder, recording_the_family_folder)
{
    Places p;
    std::string game_folder = (p.dir / "family/Ironmark/Ferrolance 3").string();
    testing::internal::CaptureStdout();
    // The recorded root is the game folder's parent, with user scope, the launcher as writer and a
    // time filled in, and the recording is logged.
    record_family_folder(game_folder, false);
    std::string log = testing::internal::GetCapturedStdout();
    sdlfe::FamilyRecord record;
    ASSERT_TRUE(sdlfe::read_family_record(record));
    EXPECT_EQ(record.root, (p.dir / "family/Ironmark").string());
    EXPECT_EQ(record.scope, "user");
    EXPECT_EQ(record.by, "launcher");
    EXPECT_FALSE(record.at.empty());
    EXPECT_EQ(log, "fl3: launcher: games: the family folder recorded: " + record.root + "\n");

    testing::internal::CaptureStdout();
    record_family_folder(game_folder, false);                                 // already recorded
    record_family_folder((p.dir / "Downloads/Ferrolance 3").string(), false); // no family folder
    // Neither a call with the flag on nor one made while FL3_GAMES_DIR is set replaces the
    // recorded root, and none of these four calls logs anything.
    record_family_folder((p.dir / "other/Ironmark/Ferrolance 3").string(), true);
    p.games_dir.set((p.dir / "g").string());
    record_family_folder((p.dir / "other/Ironmark/Ferrolance 3").string(), false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(sdlfe::read_family_record(record));
    EXPECT_EQ(record.root, (p.dir / "family/Ironmark").string());
}
