#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "games/carry_over.h"
#include "games/copy_fixture.h"
#include "games/crash_loop.h"
#include "games/retire.h"
#include "games/staging.h"
#include "games/swap_names.h"
#include "installed/remove_installed.h"
#include "platform/file_ops.h"
#include "support/fake_game.h"
#include "support/folder_tree.h"
#include "support/mounts.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;
using namespace fl3test;
using sdlfe::games::carry_over;
using sdlfe::games::copy_checked;
using sdlfe::games::hash_tree;

namespace {

// In the games folder the player's files are the names the copy's file list does not reach.
FolderTree carried_files()
{
    return {{"install", "folder"},   {"install/orig.dat", "file:original"},
            {"saves", "folder"},     {"saves/slot1", "file:slot one"},
            {"user-data", "folder"}, {"user-data/save.dat", "file:my save"}};
}

struct GamesFolder {
    TempDir dir;
    fs::path games = dir / "games";
    fs::path copy = games / "fl3";
    fs::path staging = games / ".incoming";
    FolderTree before =
        joined({{{"rebuild-games.txt", "file:# games\n"}}, under("fl3", joined({old_copy(), carried_files()}))});
    FolderTree after =
        joined({{{"rebuild-games.txt", "file:# games\n"}}, under("fl3", joined({new_copy(), carried_files()}))});

    void make(const FolderTree& tree) const
    {
        fs::remove_all(games);
        make_folder_tree(games, tree);
    }
    void stage(const FolderTree& incoming = new_copy()) const { make_folder_tree(staging, staged(incoming)); }
    bool carry(std::string& error) const { return carry_over(games.string(), fl3, staging, error); }
};

} // namespace

TEST(CarryOver, first_install_moves_the_staging_folder_into_place)
{
    GamesFolder f;
    f.make({{"rebuild-games.txt", "file:# games\n"}});
    f.stage();
    std::string error;
    ASSERT_TRUE(f.carry(error)) << error;
    EXPECT_EQ(folder_tree(f.games), joined({{{"rebuild-games.txt", "file:# games\n"}}, under("fl3", new_copy())}));
}

TEST(CarryOver, update_carries_the_players_files_and_logs_each)
{
    GamesFolder f;
    f.make(f.before);
    f.stage();
    std::string error;
    testing::internal::CaptureStdout();
    bool ok = f.carry(error);
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(folder_tree(f.games), f.after) << describe(folder_tree(f.games));
    for (const char* name : {"install", "saves", "user-data"})
        EXPECT_NE(log.find("fl3: launcher: games: fl3: " + (f.copy / name).string() +
                           " carried into the new copy and checked"),
                  std::string::npos)
            << log;
}

TEST(CarryOver, without_a_file_list_only_names_the_new_copy_lacks_are_carried)
{
    GamesFolder f;
    f.make(joined(
        {{{"rebuild-games.txt", "file:"}}, under("fl3", joined({old_copy(false), {{"saves/slot1", "file:s"}}}))}));
    f.stage();
    std::string error;
    ASSERT_TRUE(f.carry(error)) << error;
    // "old-only.txt" and "saves" are not in the new copy, so they count as the player's.
    EXPECT_EQ(folder_tree(f.copy),
              joined({new_copy(), {{"old-only.txt", "file:old"}, {"saves", "folder"}, {"saves/slot1", "file:s"}}}));
}

TEST(CarryOver, refusals_leave_the_installed_copy_whole)
{
    struct Row {
        const char* label;
        FolderTree games;
        FolderTree incoming;
        std::string error; // "@" stands for the games folder
    };
    const FolderTree index = {{"rebuild-games.txt", "file:"}};
    const Row rows[] = {
        {"the new copy ships music", joined({index, under("fl3", joined({old_copy(), {{"music/a.ogg", "file:m"}}}))}),
         joined({new_copy(), {{"music/b.ogg", "file:n"}}}),
         "the new copy holds music, which the installed one keeps as its own: nothing was changed"},
        {"the game folder is no launcher copy", joined({index, {{"fl3/x", "file:"}}}), new_copy(),
         "@/fl3 is not a game the launcher installed: move it and try again"},
        {"a leftover aside folder that is not the launcher's",
         joined({index, under("fl3", old_copy()), {{".fl3.old/x", "file:"}}}), new_copy(),
         "@/.fl3.old is in the way and is not the launcher's: move it and try again"},
    };
    for (const Row& row : rows) {
        GamesFolder f;
        f.make(row.games);
        f.stage(row.incoming);
        FolderTree held = folder_tree(f.games);
        std::string error;
        EXPECT_FALSE(f.carry(error)) << row.label;
        std::string expected = row.error;
        if (expected[0] == '@')
            expected = f.games.string() + expected.substr(1);
        EXPECT_EQ(error, expected) << row.label;
        FolderTree now = folder_tree(f.games);
        // Only the staging folder may have changed: it is the caller's to clear.
        for (auto* tree : {&held, &now})
            for (auto it = tree->begin(); it != tree->end();)
                it = it->first.starts_with(".incoming") ? tree->erase(it) : std::next(it);
        EXPECT_EQ(now, held) << row.label;
    }
}

TEST(CarryOver, an_installed_copy_that_is_a_link_is_refused)
{
    GamesFolder f;
    f.make({{"rebuild-games.txt", "file:"}});
    make_folder_tree(f.dir / "elsewhere", old_copy());
    fs::create_directory_symlink(f.dir / "elsewhere", f.copy);
    f.stage();
    std::string error;
    EXPECT_FALSE(f.carry(error));
    EXPECT_EQ(error, f.copy.string() + " is not a game the launcher installed: move it and try again");
}

TEST(CarryOver, leftover_aside_copy_is_cleared_when_the_game_is_in_place)
{
    GamesFolder f;
    f.make(joined({f.before, under(".fl3.old", old_copy())}));
    f.stage();
    std::string error;
    ASSERT_TRUE(f.carry(error)) << error;
    EXPECT_EQ(folder_tree(f.games), f.after);
}

// A stop right after the installed copy was moved aside used to leave it for the next install to
// delete. Now the next carry-over puts it back first and carries the player's files as usual.
TEST(CarryOver, a_copy_left_aside_comes_back)
{
    GamesFolder f;
    f.make(
        joined({{{"rebuild-games.txt", "file:# games\n"}}, under(".fl3.old", joined({old_copy(), carried_files()}))}));
    f.stage();
    std::string error;
    ASSERT_TRUE(f.carry(error)) << error;
    EXPECT_EQ(folder_tree(f.games), f.after) << describe(folder_tree(f.games));
}

// A stop between the carry-over's two renames on a file system that keeps no order (FAT32) can
// leave the game's folder as a name on an empty folder, or on a record whose bytes never arrived,
// beside the whole installed copy aside. That copy, with the player's files, is the only one: it
// comes back where the game's folder is merely empty, and stays untouched otherwise.
TEST(CarryOver, a_whole_copy_aside_outlives_a_game_folder_that_holds_no_copy)
{
    struct Row {
        const char* label;
        FolderTree in_place; // what the game's folder holds
        bool comes_back;
        bool mark_unreadable = false; // the first look at the aside's mark fails
    };
    const Row rows[] = {
        {"an empty game folder", {{"fl3", "folder"}}, true},
        {"a record that cannot be read", {{"fl3/rebuild-game.txt", "file:"}}, false},
        {"files of someone else's", {{"fl3/notes.txt", "file:mine"}}, false},
        {"no game folder, and a mark that cannot be looked at", {}, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        GamesFolder f;
        const fs::path aside = f.games / ".fl3.old";
        f.make(joined({{{"rebuild-games.txt", "file:# games\n"}},
                       row.in_place,
                       under(".fl3.old", joined({old_copy(), carried_files()}))}));
        f.stage();
        const FolderTree held = folder_tree(f.games);
        FileOpsHookReset reset;
        bool looked = false;
        qxkit::fileops::set_look_hook([&](const std::string& path) {
            const bool fails = row.mark_unreadable && !looked && fs::path(path) == aside / ".rebuild-staging";
            looked = looked || fails;
            return fails ? EIO : 0;
        });
        std::string error;
        const bool ok = f.carry(error);
        if (row.comes_back) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(folder_tree(f.games), f.after) << describe(folder_tree(f.games));
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, row.mark_unreadable
                             ? aside.string() + " cannot be read (Input/output error): it stays as it is"
                             : f.copy.string() +
                                   " is not a game the launcher installed, and the installed one waits in " +
                                   aside.string() + ": move " + f.copy.string() + " and try again");
        EXPECT_EQ(folder_tree(f.games), held) << describe(folder_tree(f.games));
    }
}

// An installed copy whose record cannot be read (its bytes lost to a power cut, say) is still the
// player's: a carry-over takes it as the installed copy and carries its files. Left aside with
// nothing at the game's name, by a stop between the renames or by a flush and a move back that both
// failed, it comes back whatever its record says, when the next start locates the game as when the
// next install goes straight on, and that install carries the player's files.
TEST(CarryOver, a_copy_aside_whose_record_cannot_be_read_comes_back_with_the_players_files)
{
    using qxkit::fileops::Act;
    using qxkit::fileops::Call;
    using qxkit::fileops::Op;
    const FolderTree index = {{"rebuild-games.txt", "file:# games\n"}};
    FolderTree unreadable = joined({old_copy(), carried_files()});
    unreadable["rebuild-game.txt"] = "file:";
    struct Row {
        const char* label;
        bool carry_failed; // else the state a stop between the renames leaves
        bool located_first;
    };
    const Row rows[] = {
        {"a stop between the renames, then an install", false, false},
        {"a stop between the renames, then a start and an install", false, true},
        {"a failed flush and move back, then an install", true, false},
        {"a failed flush and move back, then a start and an install", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        GamesFolder f;
        const fs::path aside = f.games / ".fl3.old";
        std::string error;
        if (row.carry_failed) {
            f.make(joined({index, under("fl3", unreadable)}));
            f.stage();
            FileOpsHookReset reset;
            qxkit::fileops::set_hook([&](const Call& call) {
                if (call.op == Op::sync_file_system && fs::path(call.path) == f.games)
                    return Act{Act::fail, EIO};
                if (call.op == Op::rename && fs::path(call.path) == aside)
                    return Act{Act::fail, EACCES};
                return Act{};
            });
            ASSERT_FALSE(f.carry(error));
            EXPECT_EQ(error, "the installed copy moved aside could not be flushed to disk (Input/output error); the "
                             "installed one waits in " +
                                 aside.string() + " and comes back at the next try");
            qxkit::fileops::set_hook({});
            ASSERT_TRUE(sdlfe::games::clear_marked_folder(f.staging, ".rebuild-staging", error)) << error;
        } else {
            f.make(joined({index, under(".fl3.old", unreadable)}));
        }
        ASSERT_EQ(folder_tree(f.games), joined({index, under(".fl3.old", unreadable)}));
        if (row.located_first) {
            testing::internal::CaptureStdout();
            sdlfe::games::recover_games_folder(f.games.string(), fl3);
            (void)testing::internal::GetCapturedStdout();
            EXPECT_EQ(folder_tree(f.games), joined({index, under("fl3", unreadable)}))
                << describe(folder_tree(f.games));
        }
        f.stage();
        EXPECT_TRUE(f.carry(error)) << error;
        EXPECT_EQ(folder_tree(f.games), f.after) << describe(folder_tree(f.games));
    }
}

// An uninstall, and the retiring of an older copy, delete a copy in a games folder through its
// aside name, marked first and its record among the first to go. A file that cannot go yet leaves
// that aside marked and half-deleted: it is no copy a carry-over left, so no start puts it back as
// the game; it stays aside, the game counts as not installed, and an install meanwhile is refused
// with what could not go, keeping the mark whatever else it could delete (the record too, when that
// stayed). Once the file can go the next install finishes it and goes through. A look that fails
// meanwhile is no sign that nothing is there: neither the part that stayed nor the mark is taken
// for gone.
TEST(CarryOver, a_copy_whose_deletion_stopped_is_finished_and_never_put_back)
{
    using qxkit::fileops::Act;
    using qxkit::fileops::Call;
    using qxkit::fileops::Op;
    const FolderTree index = {{"rebuild-games.txt", "file:# games\n"}};
    const std::string not_finished =
        "the earlier removal of @/.fl3.old could not finish: @/.fl3.old/data could not go (Permission denied): you "
        "may not delete it; remove it with the rights it needs and try again";
    struct Row {
        const char* label;
        std::function<void(GamesFolder&)> remove; // with files of the copy that cannot be deleted
        std::string refusal;                      // of an install meanwhile; "@" stands for the games folder
        const char* unreadable = nullptr;         // in the aside: looks at it fail until the last install
        std::vector<std::string> held = {"data/a.pak"};
    };
    auto uninstall = [](GamesFolder& f) {
        std::string reason;
        EXPECT_FALSE(sdlfe::games::remove_installed(f.games.string(), fl3, reason));
        EXPECT_EQ(reason, "it could not be removed (Permission denied): close the game and try again");
    };
    const Row rows[] = {
        {"an uninstall, then a start", uninstall, not_finished},
        {"an uninstall whose record cannot go either, then a start",
         uninstall,
         not_finished,
         nullptr,
         {"data/a.pak", "rebuild-game.txt"}},
        {"an uninstall whose folder left behind cannot be looked at, then a start", uninstall, not_finished, "data"},
        {"an uninstall, then a start that cannot look at the mark", uninstall,
         "@/.fl3.old cannot be read (Input/output error): it stays as it is", ".rebuild-staging"},
        {"an uninstall tried again, then a start",
         [&](GamesFolder& f) {
             uninstall(f);
             std::string reason;
             EXPECT_FALSE(sdlfe::games::remove_installed(f.games.string(), fl3, reason));
         },
         not_finished},
        {"a retire, then a start",
         [](GamesFolder& f) {
             const fs::path fresh = f.dir / "Ferrolance 3";
             make_folder_tree(fresh, joined({game_folder_records(), new_copy()}));
             FakeGame game(fresh, "fl3.exe");
             game.script("[status]\nprint "
                         "{\"kit\":1,\"game\":\"ferro3\",\"version\":\"2.0.0\",\"files\":{\"state\":\"ready\"}}\n");
             testing::internal::CaptureStdout();
             const sdlfe::games::OlderCopy retired =
                 sdlfe::games::retire_older_copy(fresh.string(), fl3, f.copy.string(), {});
             (void)testing::internal::GetCapturedStdout();
             EXPECT_TRUE(retired.removed) << retired.message;
         },
         not_finished},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        GamesFolder f;
        const fs::path aside = f.games / ".fl3.old";
        f.make(joined({index, under("fl3", old_copy())}));
        FileOpsHookReset reset;
        qxkit::fileops::set_hook([&](const Call& call) {
            const bool held = call.op == Op::remove && std::any_of(row.held.begin(), row.held.end(), [&](auto& name) {
                                  return fs::path(call.path) == aside / name;
                              });
            return held ? Act{Act::fail, EACCES} : Act{};
        });
        qxkit::fileops::set_look_hook([&](const std::string& path) {
            return row.unreadable != nullptr && fs::path(path) == aside / row.unreadable ? EIO : 0;
        });
        row.remove(f);
        EXPECT_TRUE(fs::exists(aside / ".rebuild-staging"));
        auto start = [&] {
            testing::internal::CaptureStdout();
            sdlfe::games::recover_games_folder(f.games.string(), fl3);
            (void)testing::internal::GetCapturedStdout();
            EXPECT_FALSE(fs::exists(f.copy)) << describe(folder_tree(f.games));
            EXPECT_TRUE(fs::exists(aside / ".rebuild-staging"));
        };
        start();

        f.stage();
        std::string error;
        EXPECT_FALSE(f.carry(error));
        std::string refusal = row.refusal;
        for (std::size_t at; (at = refusal.find('@')) != std::string::npos;)
            refusal.replace(at, 1, f.games.string());
        EXPECT_EQ(error, refusal);
        start();

        qxkit::fileops::set_hook({});
        qxkit::fileops::set_look_hook({});
        ASSERT_TRUE(sdlfe::games::clear_marked_folder(f.staging, ".rebuild-staging", error)) << error;
        f.stage();
        EXPECT_TRUE(f.carry(error)) << error;
        EXPECT_EQ(folder_tree(f.games), joined({index, under("fl3", new_copy())})) << describe(folder_tree(f.games));
    }
}

// A stop between a copy's rename into place and its mark's removal, or between an uninstall's
// marking of the copy and its move, leaves the deletion mark in the installed copy, whose record
// may be unreadable as well. A carry-over that moves that copy aside must drop the mark first:
// left aside marked (the new copy could not take its place, nor the old one come back), it would
// be finished as a deletion at the next start, the player's files with it. A mark that cannot be
// looked at stops the carry-over before anything moves.
TEST(CarryOver, a_copy_moved_aside_never_carries_a_deletion_mark)
{
    using qxkit::fileops::Act;
    using qxkit::fileops::Call;
    using qxkit::fileops::Op;
    const FolderTree index = {{"rebuild-games.txt", "file:# games\n"}};
    const FolderTree stray = {
        {"rebuild-game.txt", "file:"}, {".rebuild-staging", "file:"}, {"saves", "folder"}, {"saves/slot1", "file:s"}};
    const struct {
        const char* label;
        bool mark_unreadable;
    } rows[] = {
        {"a stray mark, and renames onto the game's folder that fail", false},
        {"a stray mark that cannot be looked at", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        GamesFolder f;
        const fs::path aside = f.games / ".fl3.old";
        f.make(joined({index, under("fl3", stray)}));
        f.stage();
        FileOpsHookReset reset;
        qxkit::fileops::set_hook([&](const Call& call) {
            return call.op == Op::rename && fs::path(call.other) == f.copy ? Act{Act::fail, EIO} : Act{};
        });
        qxkit::fileops::set_look_hook([&](const std::string& path) {
            return row.mark_unreadable && fs::path(path) == f.copy / ".rebuild-staging" ? EIO : 0;
        });
        std::string error;
        EXPECT_FALSE(f.carry(error));
        qxkit::fileops::set_hook({});
        qxkit::fileops::set_look_hook({});
        if (row.mark_unreadable) {
            EXPECT_EQ(error, (f.copy / ".rebuild-staging").string() +
                                 " cannot be read (Input/output error): nothing was changed");
            EXPECT_EQ(folder_tree(f.games),
                      joined({index, under("fl3", stray), under(".incoming", staged(new_copy()))}))
                << describe(folder_tree(f.games));
            continue;
        }
        EXPECT_EQ(error, "the new copy could not be put in place (Input/output error); the installed one waits in " +
                             aside.string() + " and comes back at the next try");
        EXPECT_FALSE(fs::exists(aside / ".rebuild-staging"));
        testing::internal::CaptureStdout();
        sdlfe::games::recover_games_folder(f.games.string(), fl3);
        (void)testing::internal::GetCapturedStdout();
        FolderTree back = stray;
        back.erase(".rebuild-staging");
        EXPECT_EQ(folder_tree(f.copy), back) << describe(folder_tree(f.games));
        EXPECT_FALSE(fs::exists(aside));
    }
}

TEST(CarryOver, a_failed_rename_into_place_brings_the_installed_copy_back)
{
    struct Row {
        const char* label;
        int last_good_rename; // renames after this one fail
        const char* tail;
    };
    // Renames: three carried names (each ".part" into place), the copy aside, the staging folder in.
    const Row rows[] = {
        {"the copy comes back", 4, "; the installed one is kept"},
        {"the copy cannot come back", 4, nullptr},
    };
    for (const Row& row : rows) {
        GamesFolder f;
        f.make(f.before);
        f.stage();
        FileOpsHookReset reset;
        auto seen = std::make_shared<int>(0);
        bool block_back = row.tail == nullptr;
        qxkit::fileops::set_hook([seen, row, block_back](const qxkit::fileops::Call& call) {
            if (call.op != qxkit::fileops::Op::rename)
                return qxkit::fileops::Act{};
            ++*seen;
            bool fails = *seen == row.last_good_rename + 1 || (block_back && *seen > row.last_good_rename);
            return fails ? qxkit::fileops::Act{qxkit::fileops::Act::fail, EACCES} : qxkit::fileops::Act{};
        });
        std::string error;
        EXPECT_FALSE(f.carry(error)) << row.label;
        qxkit::fileops::set_hook({});
        std::string expected = "the new copy could not be put in place (Permission denied)";
        expected += row.tail ? row.tail
                             : "; the installed one waits in " + (f.games / ".fl3.old").string() +
                                   " and comes back at the next try";
        EXPECT_EQ(error, expected) << row.label;
        // Either way the installed copy is whole: in place, or aside until the next carry-over.
        std::string clear;
        ASSERT_TRUE(sdlfe::games::clear_marked_folder(f.staging, ".rebuild-staging", clear)) << clear;
        f.stage();
        ASSERT_TRUE(f.carry(error)) << row.label << ": " << error;
        EXPECT_EQ(folder_tree(f.games), f.after) << row.label;
    }
}

// The player's own files come through an update as they were: a name holds whatever bytes the file
// system allows (a time of day holds ':'), and a link, at the top or inside a carried folder,
// dangling or not, stays a link with its target text, so that saves linked to a synced folder keep
// reaching it. Nothing is written or deleted through a link.
TEST(CarryOver, the_players_names_and_links_come_through_as_they_are)
{
    struct Row {
        const char* label;
        FolderTree players; // in the installed copy; in a link's target "@" stands for the test's folder
    };
    const Row rows[] = {
        {"a name with ':'", {{"saves/Quicksave 2024-05-01 13:45:22.sav", "file:quick"}}},
        {"a name with a tab", {{"saves/tab\there.sav", "file:tab"}}},
        {"a name with a newline", {{"saves/new\nline.sav", "file:newline"}}},
        {"a name with a backslash", {{"saves/back\\slash.sav", "file:backslash"}}},
        {"a name whose bytes are not UTF-8", {{"saves/caf\xe9 \xff.sav", "file:latin-1"}}},
        {"an empty folder", {{"saves/slot3", "folder"}}},
        {"the saves folder, a link to a synced folder", {{"saves", "link:@/synced"}}},
        {"a settings file, a link to a file elsewhere", {{"settings.ini", "link:@/elsewhere/settings.ini"}}},
        {"a link relative to the copy", {{"saves", "link:user-data"}}},
        {"a link to a drive that is not plugged in", {{"screenshots", "link:/media/usb-drive/fl3/shots"}}},
        {"links inside a carried folder",
         {{"saves/slot1.sav", "file:one"},
          {"saves/synced", "link:@/synced"},
          {"saves/latest.sav", "link:slot1.sav"},
          {"saves/usb.sav", "link:/media/usb-drive/fl3/usb.sav"}}},
    };
    const FolderTree outside = {{"synced/slot1.sav", "file:in the cloud"}, {"elsewhere/settings.ini", "file:[video]"}};
    const FolderTree index = {{"rebuild-games.txt", "file:# games\n"}};
    const FolderTree kept = {{"user-data/save.dat", "file:my save"}, {"install/orig.dat", "file:original"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        GamesFolder f;
        FolderTree players;
        for (auto [name, what] : row.players) {
            if (what.starts_with("link:@"))
                what = "link:" + f.dir.path().string() + what.substr(6);
            players[name] = what;
        }
        make_folder_tree(f.dir.path(), outside);
        f.make(joined({index, under("fl3", joined({old_copy(), kept, players}))}));
        f.stage();
        std::string error;
        EXPECT_TRUE(f.carry(error)) << error;
        EXPECT_EQ(folder_tree(f.games), joined({index, under("fl3", joined({new_copy(), kept, players}))}))
            << describe(folder_tree(f.games));
        for (const auto& [name, what] : outside)
            EXPECT_EQ("file:" + read_file(f.dir / name), what) << name;
        EXPECT_EQ(folder_tree(f.dir / "synced").size(), 1u) << "nothing written through a link";
    }
}

// What cannot be carried whole stops an update before anything of the installed copy changes, and
// the refusal names it: a folder of the player's that cannot be listed would be taken for empty,
// and a folder where another file system is mounted (a folder of the player's bound there, or a
// tmpfs) holds what the deletion of the old copy would reach.
TEST(CarryOver, what_cannot_be_carried_whole_stops_it_with_nothing_changed)
{
    enum class Setup { unlistable_saves, unlistable_copy, bound_saves, tmpfs_saves, bound_inside_saves };
    struct Row {
        const char* label;
        Setup setup;
        std::string error; // "@" stands for the games folder
    };
    const std::string mounted = ": another file system is mounted there; unmount it or move what it holds";
    const Row rows[] = {
        {"a saves folder that cannot be listed", Setup::unlistable_saves,
         "its saves could not be carried over (cannot list @/fl3/saves: Permission denied): nothing was changed"},
        {"an installed copy whose folder cannot be listed", Setup::unlistable_copy,
         "@/fl3 cannot be listed (Permission denied): nothing was changed"},
        {"saves bound from a folder of the player's", Setup::bound_saves,
         "its saves could not be carried over (@/fl3/saves" + mounted + "): nothing was changed"},
        {"a tmpfs at saves", Setup::tmpfs_saves,
         "its saves could not be carried over (@/fl3/saves" + mounted + "): nothing was changed"},
        {"a folder inside saves bound from a folder of the player's", Setup::bound_inside_saves,
         "its saves could not be carried over (@/fl3/saves/usb" + mounted + "): nothing was changed"},
    };
    auto without_staging = [](FolderTree tree) {
        std::erase_if(tree, [](const auto& entry) { return entry.first.starts_with(".incoming"); });
        return tree;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        GamesFolder f;
        const fs::path home = f.dir / "home/Saves";
        make_folder_tree(home, {{"slot9.sav", "file:the player's own"}});
        f.make(f.before);
        f.stage();
        std::optional<Mount> mount;
        const bool unlistable = row.setup == Setup::unlistable_saves || row.setup == Setup::unlistable_copy;
        const fs::path closed = row.setup == Setup::unlistable_copy ? f.copy : f.copy / "saves";
        if (row.setup == Setup::bound_saves)
            mount.emplace(Mount::bind(home, f.copy / "saves"));
        if (row.setup == Setup::tmpfs_saves)
            mount.emplace(Mount::tmpfs(f.copy / "saves"));
        if (row.setup == Setup::bound_inside_saves) {
            fs::create_directory(f.copy / "saves/usb");
            mount.emplace(Mount::bind(home, f.copy / "saves/usb"));
        }
        if (mount)
            FL3_SKIP_UNLESS_MOUNTED(*mount);
        if (row.setup == Setup::tmpfs_saves)
            write_file(f.copy / "saves/slot9.sav", "the player's own");
        const FolderTree held = folder_tree(f.games);
        std::string error;
        if (unlistable) {
            fs::permissions(closed, fs::perms::owner_write | fs::perms::owner_exec);
            // A folder's rights do not bind the superuser: the update runs as an ordinary user.
            error = as_unprivileged(f.dir.path(), [&] {
                std::string reason;
                return f.carry(reason) ? std::string("carried") : reason;
            });
            fs::permissions(closed, fs::perms::owner_all);
        } else {
            EXPECT_FALSE(f.carry(error));
        }
        std::string expected = row.error;
        for (std::size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@'))
            expected.replace(at, 1, f.games.string());
        EXPECT_EQ(error, expected);
        EXPECT_EQ(without_staging(folder_tree(f.games)), without_staging(held)) << describe(folder_tree(f.games));
        EXPECT_EQ(folder_tree(home), (FolderTree{{"slot9.sav", "file:the player's own"}}));
    }
}

TEST(CarryOver, copy_checked_of_one_file_and_of_a_tree)
{
    TempDir dir;
    make_folder_tree(dir / "from", {{"a", "file:1"}, {"sub/b", "file:2"}});
    std::string error;
    ASSERT_TRUE(copy_checked(dir / "from/a", dir / "to-a", error)) << error;
    EXPECT_EQ(hash_tree(dir / "to-a").size(), 1u);
    EXPECT_EQ(hash_tree(dir / "to-a").begin()->first, "");
    ASSERT_TRUE(copy_checked(dir / "from", dir / "to", error)) << error;
    EXPECT_EQ(hash_tree(dir / "to"), hash_tree(dir / "from"));
    EXPECT_FALSE(fs::exists(dir / "to.part"));
    EXPECT_TRUE(hash_tree(dir / "missing").empty());
}

// A carry-over stopped at any file operation, then recovered as the next install does (the
// recovery itself stopped anywhere and run again), leaves exactly the installed copy or the new
// one with the player's files, no staging or aside folder; the next carry-over then succeeds.
TEST(CarryOverCrash, every_stop_ends_in_one_whole_copy)
{
    GamesFolder f;
    auto recover = [&] {
        std::string error;
        bool ok = sdlfe::games::recover_games_folder_copy(f.games.string(), fl3, error);
        return sdlfe::games::clear_marked_folder(f.staging, ".rebuild-staging", error) && ok;
    };
    int calls = for_every_stop(
        [&] {
            f.make(f.before);
            f.stage();
        },
        [&] {
            std::string error;
            return f.carry(error);
        },
        [&](int k) {
            recover_at_every_stop(f.games, recover, [&](int j) {
                FolderTree now = folder_tree(f.games);
                ASSERT_TRUE(now == f.before || now == f.after)
                    << "carry-over stopped at " << k << ", recovery at " << j << ":\n"
                    << describe(now);
            });
            f.stage();
            std::string error;
            ASSERT_TRUE(f.carry(error)) << "the carry-over after the stop at " << k << ": " << error;
            ASSERT_EQ(folder_tree(f.games), f.after) << "the carry-over after the stop at " << k;
        });
    EXPECT_GT(calls, 20);
}
