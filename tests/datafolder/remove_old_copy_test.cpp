#include <gtest/gtest.h>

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
