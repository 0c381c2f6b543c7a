#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "datafolder/move.h"
#include "datafolder/remove_old_copy.h"
#include "platform/file_ops.h"
#include "support/file_tree.h"
#include "support/folder_tree.h"
#include "support/mounts.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace qxkit::data_folder;
using fl3test::write_file;

namespace {

Game game() { return Game{"Ferrolance 3", {"fl3.cfg"}, false, {}, "fl3: "}; }

// An old data folder "old" whose copy in "new" the pointer of "usual" names.
struct Moved {
    fl3test::TempDir dir;
    std::string usual = dir.str() + "/usual";
    std::string old = dir.str() + "/old";
    std::string now = dir.str() + "/new";
    std::vector<std::string> files{"a.sav", "pilots/deep/p.dat", "pilots/q.dat"};

    explicit Moved(bool old_is_usual = false)
    {
        if (old_is_usual)
            old = usual;
        write_file(fs::path(usual) / pointer_name, now + "\n");
        for (const std::string& folder : {old, now}) {
            if (folder != usual)
                write_file(fs::path(folder) / marker_name, marker_text(game()));
            for (const std::string& file : files)
                write_file(fs::path(folder) / file, file);
        }
    }

    RemoveResult remove() const { return remove_old_copy(old, now, files, usual, game()); }
};

} // namespace

TEST(OldCopyRemoval, refuses_unless_the_new_copy_is_in_use_marked_and_whole)
{
    const struct {
        const char* label;
        std::function<void(Moved&)> change;
        std::string message;
    } rows[] = {
        {"the pointer names the old folder again",
         [](Moved& m) { write_file(fs::path(m.usual) / pointer_name, m.old + "\n"); },
         "Your data folder is not the new one, so the old copy was kept."},
        {"the old folder is the new one", [](Moved& m) { m.old = m.now; },
         "Your data folder is not the new one, so the old copy was kept."},
        {"the old folder has no marker", [](Moved& m) { fs::remove(fs::path(m.old) / marker_name); },
         "That folder is not marked as ours, so the old copy was kept."},
        {"a file of the list left the new copy", [](Moved& m) { fs::remove(fs::path(m.now) / "pilots/q.dat"); },
         "The new copy lacks pilots/q.dat, so the old copy was kept."},
        {"a file of the list is a folder in the new copy",
         [](Moved& m) {
             fs::remove(fs::path(m.now) / "a.sav");
             fs::create_directories(fs::path(m.now) / "a.sav");
         },
         "The new copy lacks a.sav, so the old copy was kept."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Moved m;
        row.change(m);
        const fl3test::FolderTree before = fl3test::folder_tree(m.dir.path());
        RemoveResult result = m.remove();
        EXPECT_EQ(result.message, row.message);
        EXPECT_EQ(result.removed, 0);
        EXPECT_EQ(fl3test::folder_tree(m.dir.path()), before) << "nothing was removed";
    }
}

TEST(OldCopyRemoval, removes_the_listed_files_their_empty_folders_the_marker_and_the_folder)
{
    Moved m;
    fs::remove(fs::path(m.old) / "a.sav"); // already gone: neither removed nor left
    write_file(fs::path(m.now) / "added-later.sav", "x");
    RemoveResult result = m.remove();
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(result.removed, 2);
    EXPECT_TRUE(result.left.empty());
    EXPECT_FALSE(fs::exists(m.old));
    EXPECT_TRUE(fs::exists(fs::path(m.now) / "pilots/deep/p.dat"));
}

TEST(OldCopyRemoval, keeps_what_is_not_its_own_and_the_marker_while_files_are_left)
{
    Moved m;
    write_file(fs::path(m.old) / "fl3.log", "log");
    write_file(fs::path(m.old) / "pilots/new-after-move.dat", "x");
    const std::string held = m.old + "/pilots/q.dat";
    qxkit::fileops::set_hook([&](const qxkit::fileops::Call& call) {
        return call.op == qxkit::fileops::Op::remove && call.path == held
                   ? qxkit::fileops::Act{qxkit::fileops::Act::fail, EBUSY}
                   : qxkit::fileops::Act{};
    });
    RemoveResult result = m.remove();
    qxkit::fileops::set_hook({});
    EXPECT_EQ(result.removed, 2);
    EXPECT_EQ(result.left, std::vector<std::string>{"pilots/q.dat"});
    EXPECT_EQ(fl3test::tree_of(m.old), (std::set<std::string>{std::string(marker_name), "fl3.log", "pilots/",
                                                              "pilots/new-after-move.dat", "pilots/q.dat"}));
}

TEST(OldCopyRemoval, an_old_usual_folder_keeps_itself_and_its_pointer)
{
    Moved usual_case(true);
    RemoveResult result = usual_case.remove();
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(result.removed, 3);
    EXPECT_EQ(fl3test::tree_of(usual_case.usual), std::set<std::string>{pointer_name});
}

// A removal stopped after the marker went leaves an unmarked folder without any of the listed
// files: a new try finishes it, taking only empty folders; what is not the list's stays.
TEST(OldCopyRemoval, a_new_try_finishes_a_removal_stopped_after_the_marker_went)
{
    Moved m;
    for (const std::string& file : m.files)
        fs::remove(fs::path(m.old) / file);
    fs::remove(fs::path(m.old) / marker_name);
    write_file(fs::path(m.old) / "fl3.log", "log");
    RemoveResult result = m.remove();
    EXPECT_EQ(result.message, "");
    EXPECT_TRUE(result.left.empty());
    EXPECT_EQ(fl3test::tree_of(m.old), std::set<std::string>{"fl3.log"});
}

// A folder of the old copy where another file system was mounted after the move (the player's own
// folder bound there, a drive) holds files under the listed names that are not the old copy's, and
// so does a file bound over a listed one: they stay, with what surrounds them, and count as left;
// the marker stays with them. What lies on the old folder's own mount goes as usual.
TEST(OldCopyRemoval, leaves_listed_files_that_now_lie_on_another_mount)
{
    enum class Made { folder_bound, tmpfs, file_bound };
    const struct {
        const char* label;
        Made made;
        const char* at; // inside the old folder
        std::vector<std::string> left;
    } rows[] = {
        {"the player's folder bound over a listed folder",
         Made::folder_bound,
         "pilots",
         {"pilots/deep/p.dat", "pilots/q.dat"}},
        {"the player's folder bound deeper", Made::folder_bound, "pilots/deep", {"pilots/deep/p.dat"}},
        {"a tmpfs over a listed folder", Made::tmpfs, "pilots", {"pilots/deep/p.dat", "pilots/q.dat"}},
        {"a file of the player's bound over a listed file", Made::file_bound, "pilots/q.dat", {"pilots/q.dat"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Moved m;
        const fs::path home = m.dir.path() / "home";
        // The player's folder holds files under the names the list has below the mount.
        write_file(home / "Pictures/q.dat", "the player's q");
        write_file(home / "Pictures/p.dat", "the player's p");
        write_file(home / "Pictures/deep/p.dat", "the player's deep p");
        write_file(home / "Pictures/own.png", "the player's picture");
        write_file(home / "notes.txt", "the player's notes");
        const fs::path at = fs::path(m.old) / row.at;
        fl3test::Mount mount = row.made == Made::folder_bound ? fl3test::Mount::bind(home / "Pictures", at)
                               : row.made == Made::file_bound ? fl3test::Mount::bind(home / "notes.txt", at)
                                                              : fl3test::Mount::tmpfs(at);
        FL3_SKIP_UNLESS_MOUNTED(mount);
        if (row.made == Made::tmpfs) {
            write_file(at / "q.dat", "on another drive");
            write_file(at / "deep/p.dat", "on another drive");
        }
        const fl3test::FolderTree home_before = fl3test::folder_tree(home);
        const fl3test::FolderTree mounted_before = fl3test::folder_tree(at);
        RemoveResult result = m.remove();
        EXPECT_EQ(result.message, "");
        EXPECT_EQ(result.left, row.left);
        EXPECT_EQ(result.removed, static_cast<std::int32_t>(m.files.size() - row.left.size()));
        EXPECT_EQ(fl3test::folder_tree(home), home_before) << "the player's own files are untouched";
        if (row.made == Made::file_bound)
            EXPECT_EQ(fl3test::read_file(at), "the player's notes");
        else
            EXPECT_EQ(fl3test::folder_tree(at), mounted_before) << "what is mounted stays whole";
        EXPECT_FALSE(fs::exists(fs::path(m.old) / "a.sav")) << "the old copy's own files go";
        EXPECT_TRUE(fs::exists(fs::path(m.old) / marker_name)) << "the marker stays while files are left";
    }
}

// A listed file whose place among the mounts cannot be looked at is never taken for one on the old
// folder's mount: it stays and counts as left.
TEST(OldCopyRemoval, leaves_a_listed_file_whose_place_cannot_be_looked_at)
{
    Moved m;
    fl3test::FileOpsHookReset reset;
    const std::string unreadable = m.old + "/pilots/q.dat";
    qxkit::fileops::set_look_hook([&](const std::string& path) { return path == unreadable ? EIO : 0; });
    RemoveResult result = m.remove();
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(result.left, std::vector<std::string>{"pilots/q.dat"});
    EXPECT_EQ(result.removed, 2);
    EXPECT_TRUE(fs::exists(unreadable));
    EXPECT_TRUE(fs::exists(fs::path(m.old) / marker_name));
}
