/*
 * Tests retire_older_copy. Given a new copy's folder, a game and an older copy's path, it asks the
 * new copy's program for its status. It removes the older copy when that answer is good, and
 * otherwise returns a message saying why the older copy stays. TwoCopies builds both folders from
 * FolderTree records and scripts a FakeGame in the new folder. Its retire method captures what is
 * printed into `log`, and unless a test passes its own re-pointing, it records each re-pointing
 * call in `repointed`. The tests check the returned OlderCopy, the folders left on disk, the
 * captured log and the fake game's recorded runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datafolder/repoint.h"
#include "games/copy_fixture.h"
#include "games/retire.h"
#include "platform/file_ops.h"
#include "support/fake_game.h"
#include "support/file_tree.h"
#include "support/folder_tree.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;
using namespace fl3test;
using sdlfe::games::OlderCopy;
using sdlfe::games::retire_older_copy;

namespace {

// A new copy in its own folder whose program is the fake game, and an older copy in an older games
// folder.
struct TwoCopies {
    // Members initialise in declaration order, so the temporary folder must come first: every path
    // below is built from it.
    TempDir dir;
    fs::path fresh = dir / "Ferrolance 3";
    fs::path older_games = dir / "old-games";
    fs::path older = older_games / "fl3";
    // Each (from, to) pair the default re-pointing was asked for, in call order. It stays empty
    // when the retiring needs no re-pointing.
    std::vector<std::pair<std::string, std::string>> repointed;
    // Emplaced in the constructor body, after the new folder's tree has been made.
    std::optional<FakeGame> game;

    // `older_extra` is joined into the older copy's tree and `new_extra` into the new one's, so a
    // test can put the same name in both with equal or differing contents.
    explicit TwoCopies(const FolderTree& older_extra = {}, const FolderTree& new_extra = {})
    {
        // The new copy gets its game-folder records and the new_copy() files, plus any extras.
        make_folder_tree(fresh, joined({game_folder_records(), new_copy(), new_extra}));
        game.emplace(fresh, "fl3.exe");
        // By default the status section prints one line naming ferro3, version 2.0.0, with files
        // "ready". Tests that need another answer replace the script.
        game->script(
            "[status]\nprint {\"kit\":1,\"game\":\"ferro3\",\"version\":\"2.0.0\",\"files\":{\"state\":\"ready\"}}\n");
        // The older games folder holds a rebuild-games.txt beside "fl3", which holds the
        // old_copy() files and the extras.
        make_folder_tree(older_games,
                         joined({{{"rebuild-games.txt", "file:"}}, under("fl3", joined({old_copy(), older_extra}))}));
    }
    // The program's script lies beside it: keep it out of the comparisons.
    FolderTree fresh_tree() const
    {
        // Starts from the full tree and drops every entry whose name begins with "fl3.exe", so the
        // program and anything named after it are left out.
        FolderTree tree = folder_tree(fresh);
        for (auto it = tree.begin(); it != tree.end();)
            it = it->first.starts_with("fl3.exe") ? tree.erase(it) : std::next(it);
        return tree;
    }
    // Without a re-pointing of its own, the retiring's calls are noted in `repointed`.
    OlderCopy retire(const std::string& older_text, const sdlfe::games::RepointFolder& repoint = {})
    {
        // Always reports the re-pointing as held, so the retiring can go on to remove the older
        // copy.
        auto note = [&](const std::string& from, const std::string& to) {
            repointed.emplace_back(from, to);
            return true;
        };
        // Whatever the retiring prints is captured into `log`, where tests look for a line with
        // find().
        testing::internal::CaptureStdout();
        OlderCopy result =
            retire_older_copy(fresh.string(), fl3, older_text, repoint ? repoint : sdlfe::games::RepointFolder(note));
        log = testing::internal::GetCapturedStdout();
        return result;
    }
    // What the most recent retire call printed.
    std::string log;
};

} // namespace

// An empty path and a path to a missing folder get the same message, and the fake game's run list
// stays empty in both cases.
TEST(RetireOlderCopy, nothing_to_retire)
{
    TwoCopies c;
    EXPECT_EQ(c.retire("").message, "no older copy of the launcher's to remove");
    EXPECT_EQ(c.retire((c.dir / "missing").string()).message, "no older copy of the launcher's to remove");
    EXPECT_TRUE(c.game->runs().empty());
}

// With no extras nothing is carried, so `repointed` must stay empty. The games folder holds
// nothing but its rebuild-games.txt besides "fl3", and the test expects it removed as empty.
TEST(RetireOlderCopy, removes_the_older_copy_and_its_emptied_games_folder)
{
    TwoCopies c;
    OlderCopy result = c.retire(c.older.string());
    EXPECT_TRUE(result.removed);
    EXPECT_EQ(result.message, "the older copy at " + c.older.string() + " removed (the new one in " + c.fresh.string() +
                                  " answered, its files ready)");
    EXPECT_FALSE(fs::exists(c.older_games));
    EXPECT_NE(
        c.log.find("fl3: launcher: games: the older games folder " + c.older_games.string() + ", empty now, removed"),
        std::string::npos)
        << c.log;
    EXPECT_TRUE(c.repointed.empty());
    // The status check runs the program with "--status" as its one argument.
    EXPECT_EQ(c.game->runs().at(0).args, std::vector<std::string>{"--status"});
}

// "music/a.ogg" has the same contents in both copies, so it is not carried; "install" and "saves"
// are new to the new copy. keep.txt makes the older games folder non-empty, so it must survive
// while "fl3" goes.
TEST(RetireOlderCopy, the_players_files_are_carried_and_checked_first)
{
    TwoCopies c({{"install/orig.dat", "file:original"}, {"music/a.ogg", "file:same"}, {"saves/1", "file:s"}},
                {{"music/a.ogg", "file:same"}});
    write_file(c.older_games / "keep.txt", "the games folder holds more");
    OlderCopy result = c.retire(c.older.string());
    ASSERT_TRUE(result.removed) << result.message;
    // The names come in the folder's listing order, which differs between file systems.
    std::vector<std::string> carried = result.carried;
    std::sort(carried.begin(), carried.end());
    ASSERT_EQ(carried, (std::vector<std::string>{"install", "saves"}));
    // With exactly two names, front and back give both of them in the order the message uses.
    const std::string carried_text = result.carried.front() + ", " + result.carried.back();
    EXPECT_EQ(result.older_install, (c.older / "install").string());
    EXPECT_EQ(result.new_install, (c.fresh / "install").string());
    // One re-pointing call, from the older "install" to the new one. "saves" is carried without
    // any re-pointing.
    ASSERT_EQ(c.repointed.size(), 1u);
    EXPECT_EQ(c.repointed[0], std::make_pair(result.older_install, result.new_install));
    EXPECT_EQ(result.message, "the older copy at " + c.older.string() + " removed (the new one in " + c.fresh.string() +
                                  " answered, its files ready; carried over and checked first: " + carried_text + ")");
    EXPECT_EQ(read_file(c.fresh / "install/orig.dat"), "original");
    EXPECT_EQ(read_file(c.fresh / "saves/1"), "s");
    // The games folder still holds keep.txt, so it stays while the older copy inside it goes.
    EXPECT_TRUE(fs::exists(c.older_games / "keep.txt"));
    EXPECT_FALSE(fs::exists(c.older));
    EXPECT_NE(c.log.find("fl3: launcher: games: fl3: " + (c.older / "install").string() + " copied into " +
                         c.fresh.string() + " and checked"),
              std::string::npos);
}

// The retiring carries through the same copy and check as an update: names with any bytes, and
// links as links with their targets.
TEST(RetireOlderCopy, the_players_names_and_links_are_carried_as_they_are)
{
    // A name with spaces and colons, a link to a file by its relative name, and a link to a
    // folder. Each must reach the new copy with the same kind and target text.
    const FolderTree players = {{"saves/Quicksave 2024-05-01 13:45:22.sav", "file:quick"},
                                {"saves/latest.sav", "link:Quicksave 2024-05-01 13:45:22.sav"},
                                {"shots", "link:saves"}};
    TwoCopies c(players);
    OlderCopy result = c.retire(c.older.string());
    ASSERT_TRUE(result.removed) << result.message;
    FolderTree fresh = c.fresh_tree();
    // Comparing name by name shows which entry went wrong, and ignores anything else the new copy
    // holds.
    for (const auto& [name, what] : players)
        EXPECT_EQ(fresh[name], what) << name;
}

// Settings that still name the older copy's "install" folder would send the game to files about to
// be deleted, and nothing re-points them later: the older copy stays, with its "install", unless the
// settings name the new one on the disk. The retiring runs again at every start, when "install" is in
// the new copy already: the re-pointing is tried again then, and the older copy goes only once it
// holds.
TEST(RetireOlderCopy, settings_that_cannot_be_repointed_keep_the_older_copy)
{
    using qxkit::fileops::Act;
    using qxkit::fileops::Call;
    using qxkit::fileops::Op;
    // One way for the settings rewrite to fail. `fails` picks the file operation the hook makes
    // fail; the read-only row has none and fails through permissions instead.
    struct Row {
        const char* label;
        std::function<bool(const Call&, const fs::path& settings)> fails; // the file operation that fails
        bool read_only_folder; // the settings' folder may not be written, as an ordinary user
        bool rewritten;        // the new settings took the file's name before the failure
    };
    const Row rows[] = {
        {"a folder the player may not write", {}, true, false},
        {"the rewrite cannot take the settings' name",
         [](const Call& call, const fs::path& settings) {
             // `other` is the rename's destination. Failing the rename onto the settings name
             // leaves the old settings in place, so `rewritten` is false.
             return call.op == Op::rename && fs::path(call.other) == settings;
         },
         false, false},
        {"the rewritten settings cannot be flushed under their name",
         [](const Call& call, const fs::path& settings) {
             // The rename has already happened when its flush fails, so the file holds the new
             // settings even though the re-pointing counts as failed.
             return call.op == Op::sync_file && fs::path(call.path) == settings;
         },
         false, true},
        {"their folder cannot be flushed",
         [](const Call& call, const fs::path& settings) {
             // The folder flush comes after the file's rename as well, so this row's file is also
             // already rewritten.
             return call.op == Op::sync_folder && fs::path(call.path) == settings.parent_path();
         },
         false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // The older copy holds "install", so a re-pointing of the settings is needed before the
        // older copy may go.
        TwoCopies c(FolderTree{{"install/orig.dat", "file:original"}});
        const fs::path settings = c.dir / "settings/fl3.cfg";
        const std::string old_settings = "install=" + (c.older / "install").string() + "\nvolume=3\n";
        const std::string new_settings = "install=" + (c.fresh / "install").string() + "\nvolume=3\n";
        write_file(settings, old_settings);
        // Counts re-pointing attempts across all three starts of this row.
        int tries = 0;
        // Only the rewrite runs as an ordinary user: the new copy's program may need libraries from a
        // folder only the superuser may read (a sanitized build's own SDL).
        auto repoint = [&](const std::string& from, const std::string& to) {
            ++tries;
            // repoint_file rewrites the settings file, replacing `from` with `to`. Its bool result
            // is what the retiring sees.
            if (!row.read_only_folder)
                return qxkit::data_folder::repoint_file(settings.string(), {{from, to}});
            // The unprivileged run hands back a string, so the outcome travels as "held" or
            // "failed" and is turned back into a bool here.
            return as_unprivileged(c.dir.path(), [&] {
                       return qxkit::data_folder::repoint_file(settings.string(), {{from, to}}) ? "held" : "failed";
                   }) == "held";
        };
        // With the write bits removed, an ordinary user cannot write into the settings' folder, so
        // the rewrite fails.
        if (row.read_only_folder)
            fs::permissions(settings.parent_path(), fs::perms::owner_write | fs::perms::group_write,
                            fs::perm_options::remove);
        // Two starts whose re-pointing fails: the first copies "install", the second finds it copied.
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            std::string message;
            if (row.read_only_folder) {
                message = c.retire(c.older.string(), repoint).message;
            } else {
                // Clears the hook when this start's scope ends, so the failure does not reach the
                // later start where the re-pointing must hold.
                FileOpsHookReset reset;
                qxkit::fileops::set_hook([&](const Call& call) {
                    // Only the matching call fails, with EIO; every other file operation gets a
                    // default Act and goes through.
                    return row.fails(call, settings) ? Act{Act::fail, EIO} : Act{};
                });
                message = c.retire(c.older.string(), repoint).message;
            }
            // One attempt per start, including the second, where "install" is already in the new
            // copy.
            EXPECT_EQ(tries, start) << "the re-pointing is not tried again";
            EXPECT_EQ(message, "the settings naming " + (c.older / "install").string() +
                                   " could not be re-pointed to " + (c.fresh / "install").string() +
                                   ": the older copy at " + c.older.string() + " stays");
            // The older copy keeps both its "install" files and its record, so the game can still
            // be found there.
            EXPECT_EQ(read_file(c.older / "install/orig.dat"), "original");
            EXPECT_TRUE(fs::exists(c.older / "rebuild-game.txt"));
            // Whether the settings file was changed depends on which step failed, as each row's
            // `rewritten` says.
            EXPECT_EQ(read_file(settings), row.rewritten ? new_settings : old_settings);
        }
        // A start whose re-pointing holds lets the older copy go.
        if (row.read_only_folder)
            fs::permissions(settings.parent_path(), fs::perms::owner_write, fs::perm_options::add);
        // No hook and writable settings: the re-pointing holds, the older copy goes, and "install"
        // stays in the new copy.
        const OlderCopy last = c.retire(c.older.string(), repoint);
        EXPECT_TRUE(last.removed) << last.message;
        EXPECT_FALSE(fs::exists(c.older));
        EXPECT_EQ(read_file(settings), new_settings);
        EXPECT_EQ(read_file(c.fresh / "install/orig.dat"), "original");
    }
}

TEST(RetireOlderCopy, reasons_to_keep_the_older_copy)
{
    // Each row gives one reason the older copy is kept. Every row must leave the older games
    // folder exactly as it was.
    struct Row {
        const char* label;
        std::string status_script; // "" keeps the ready answer
        FolderTree older_extra;
        FolderTree new_extra;
        // "!" picks the wording for a name both copies hold with different contents, which does
        // not take the common ending.
        std::string message_head; // followed by ": the older one at <older> stays" unless it ends in '!'
    };
    const Row rows[] = {
        {"files incomplete",
         "[status]\nprint {\"kit\":1,\"game\":\"ferro3\",\"version\":\"2.0.0\",\"files\":{\"state\":\"incomplete\"}}\n",
         {},
         {},
         "the new copy's files are incomplete"},
        {"another program",
         "[status]\nprint {\"kit\":1,\"game\":\"ferro1\",\"files\":{\"state\":\"ready\"}}\n",
         {},
         {},
         "the new copy's status names ferro1"},
        {"no answer",
         "[status]\nexit 3\n",
         {},
         {},
         "the new copy did not answer its status (it exited 3: nothing printed)"},
        {"a name both hold that differs", "", {{"music/a.ogg", "file:mine"}}, {{"music/a.ogg", "file:theirs"}}, "!"},
    };
    for (const Row& row : rows) {
        TwoCopies c(row.older_extra, row.new_extra);
        // An empty script keeps TwoCopies' ready answer, as the differing-music row needs.
        if (!row.status_script.empty())
            c.game->script(row.status_script);
        // A snapshot of the whole older games folder, compared afterwards to show nothing there
        // was moved or deleted.
        FolderTree before = folder_tree(c.older_games);
        OlderCopy result = c.retire(c.older.string());
        EXPECT_FALSE(result.removed) << row.label;
        // For the music row the message names the new copy's "music" folder and ends "stays, with
        // its music".
        std::string expected = row.message_head == "!"
                                   ? (c.fresh / "music").string() +
                                         " is there already and differs from the older copy's: "
                                         "the older copy at " +
                                         c.older.string() + " stays, with its music"
                                   : row.message_head + ": the older one at " + c.older.string() + " stays";
        EXPECT_EQ(result.message, expected) << row.label;
        EXPECT_EQ(folder_tree(c.older_games), before) << row.label;
    }
}

TEST(RetireOlderCopy, an_older_copy_the_swap_moved_aside)
{
    // The path passed is "fl3" inside the new copy, but the expected message names the new copy's
    // ".rebuild-older" folder as the older copy that was removed.
    TwoCopies c;
    make_folder_tree(c.fresh / ".rebuild-older", old_copy());
    OlderCopy result = c.retire((c.fresh / "fl3").string());
    ASSERT_TRUE(result.removed) << result.message;
    EXPECT_EQ(result.message, "the older copy at " + (c.fresh / ".rebuild-older").string() +
                                  " removed (the new one in " + c.fresh.string() + " answered, its files ready)");
    EXPECT_FALSE(fs::exists(c.fresh / ".rebuild-older"));
    // No "..rebuild-older.old" aside folder may be left behind in the new copy.
    EXPECT_FALSE(fs::exists(c.fresh / "..rebuild-older.old"));
    // The new copy's own record is still there, so the new copy itself was not touched.
    EXPECT_TRUE(fs::exists(c.fresh / "rebuild-game.txt"));
}

TEST(RetireOlderCopy, leftover_aside_folders)
{
    // An aside ".fl3.old" holding the old_copy() files is cleared together with the older copy.
    TwoCopies ours;
    make_folder_tree(ours.older_games / ".fl3.old", old_copy());
    EXPECT_TRUE(ours.retire(ours.older.string()).removed);
    EXPECT_FALSE(fs::exists(ours.older_games / ".fl3.old"));

    TwoCopies theirs;
    // An aside holding only an unrecognised file "x" blocks the retiring, and the older copy keeps
    // its record.
    make_folder_tree(theirs.older_games / ".fl3.old", {{"x", "file:"}});
    OlderCopy result = theirs.retire(theirs.older.string());
    EXPECT_FALSE(result.removed);
    EXPECT_EQ(result.message,
              (theirs.older_games / ".fl3.old").string() +
                  " is in the way and is not the launcher's: move it and try again: the older copy at " +
                  theirs.older.string() + " stays");
    EXPECT_TRUE(fs::exists(theirs.older / "rebuild-game.txt"));
}

// An older folder that is the new copy's folder, holds it or lies inside it would take the new copy
// (or part of it) along: refused before anything moves.
TEST(RetireOlderCopy, an_older_folder_overlapping_the_new_one_is_refused)
{
    // data/fl3 holds old_copy() files inside the new copy, so the "inside" row points at a real
    // older copy.
    TwoCopies c;
    make_folder_tree(c.fresh / "data/fl3", old_copy());
    FolderTree before = c.fresh_tree();
    struct Row {
        const char* label;
        fs::path fresh;
        fs::path older;
    };
    const Row rows[] = {
        {"the same folder", c.fresh, c.fresh},
        {"the same folder by another path", c.fresh, c.fresh / "data" / ".."},
        {"inside the new copy", c.fresh, c.fresh / "data/fl3"},
        {"holding the new copy", c.fresh / "data/fl3", c.fresh},
    };
    for (const Row& row : rows) {
        testing::internal::CaptureStdout();
        // An empty re-pointing is enough here, and the captured output is thrown away.
        OlderCopy result = retire_older_copy(row.fresh.string(), fl3, row.older.string(), {});
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(result.removed) << row.label;
        EXPECT_NE(result.message.find(" is, holds or lies in the new one's folder "), std::string::npos)
            << row.label << ": " << result.message;
        // The new copy's tree, apart from the program, is unchanged after every row.
        EXPECT_EQ(c.fresh_tree(), before) << row.label;
    }
}

TEST(RetireOlderCopy, a_game_without_a_known_identity_must_not_answer_as_ferro3)
{
    TempDir dir;
    // Both folders hold only a record naming ewkrm, and the program is named ewkrm.exe.
    const auto ewkrm = upgrades::update::Game::ewkrm;
    fs::path fresh = dir / "new";
    fs::path older = dir / "old/ewkrm";
    for (const fs::path& folder : {fresh, older}) {
        make_folder_tree(folder, {{"rebuild-game.txt", "file:game=ewkrm\n"}});
    }
    FakeGame game(fresh, "ewkrm.exe");
    // A status naming ferro3 is refused for this game.
    game.script("[status]\nprint {\"kit\":1,\"game\":\"ferro3\",\"files\":{\"state\":\"ready\"}}\n");
    testing::internal::CaptureStdout();
    OlderCopy result = retire_older_copy(fresh.string(), ewkrm, older.string(), {});
    EXPECT_EQ(result.message, "the new copy's status names ferro3: the older one at " + older.string() + " stays");
    // A status naming "kindling-remake" is accepted, and the older copy is removed.
    game.script("[status]\nprint {\"kit\":1,\"game\":\"kindling-remake\",\"files\":{\"state\":\"ready\"}}\n");
    result = retire_older_copy(fresh.string(), ewkrm, older.string(), {});
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(result.removed) << result.message;
}
