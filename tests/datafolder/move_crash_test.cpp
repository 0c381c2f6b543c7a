// A data move and the old copy's removal stopped at every file operation, as a crash or a power
// cut would stop them: the pointer must always name a complete copy of the player's data.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datafolder/move.h"
#include "datafolder/remove_old_copy.h"
#include "games/crash_loop.h"
#include "support/folder_tree.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace qxkit::data_folder;
using fl3test::FolderTree;

namespace {

Game game() { return Game{"Ferrolance 3", {"fl3.cfg"}, false, {}, "fl3: "}; }

struct Folders {
    fl3test::TempDir dir;
    std::string usual = dir.str() + "/usual";
    std::string old = dir.str() + "/old";
    std::string target = dir.str() + "/new";

    void prepare() const
    {
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        fl3test::write_file(fs::path(usual) / pointer_name, old + "\n");
        fl3test::write_file(fs::path(old) / marker_name, marker_text(game()));
        fl3test::write_file(fs::path(old) / "a.sav", "save a");
        fl3test::write_file(fs::path(old) / "pilots/p.dat", "pilot");
        fl3test::write_file(fs::path(old) / "fl3.cfg", "movies=" + old + "/movies\n");
    }

    // The player's files where the pointer leads now; the configuration file's paths differ.
    FolderTree pointed_data() const
    {
        Pointer pointer = read_pointer(usual, game());
        EXPECT_EQ(pointer.problem, "");
        FolderTree tree = fl3test::folder_tree(pointer.path);
        for (const char* name : {marker_name, copying_name, "fl3.cfg"})
            tree.erase(name);
        return tree;
    }
};

const FolderTree player_files = {{"a.sav", "file:save a"}, {"pilots", "folder"}, {"pilots/p.dat", "file:pilot"}};

} // namespace

TEST(DataMoveCrash, a_stop_anywhere_leaves_the_pointer_on_a_complete_copy_and_a_new_try_finishes)
{
    Folders f;
    int stops =
        fl3test::for_every_stop([&] { f.prepare(); }, [&] { return move(f.old, f.target, f.usual, game(), {}).moved; },
                                [&](int k) {
                                    SCOPED_TRACE("stopped at call " + std::to_string(k));
                                    EXPECT_EQ(f.pointed_data(), player_files);
                                    // The next start finds the data where the pointer leads.
                                    const std::string now = read_pointer(f.usual, game()).path;
                                    MoveResult again = move(now, f.target, f.usual, game(), {});
                                    if (!again.moved)
                                        EXPECT_EQ(again.message, "Your data is already in that folder.");
                                    EXPECT_EQ(read_pointer(f.usual, game()).path, f.target);
                                    EXPECT_EQ(f.pointed_data(), player_files);
                                });
    EXPECT_GT(stops, 10);
}

TEST(DataMoveCrash, a_stopped_removal_of_the_old_copy_never_touches_the_new_one)
{
    Folders f;
    std::vector<std::string> files;
    int stops = fl3test::for_every_stop(
        [&] {
            f.prepare();
            MoveResult moved = move(f.old, f.target, f.usual, game(), {});
            ASSERT_TRUE(moved.moved) << moved.message;
            files = moved.files;
        },
        [&] {
            RemoveResult removed = remove_old_copy(f.old, f.target, files, f.usual, game());
            return removed.message.empty() && removed.left.empty();
        },
        [&](int k) {
            SCOPED_TRACE("stopped at call " + std::to_string(k));
            EXPECT_EQ(f.pointed_data(), player_files);
            // A new try finishes the removal wherever the stop left it, also after the marker went.
            RemoveResult again = remove_old_copy(f.old, f.target, files, f.usual, game());
            EXPECT_EQ(again.message, "");
            EXPECT_TRUE(again.left.empty());
            EXPECT_FALSE(fs::exists(f.old));
            for (const std::string& file : files)
                EXPECT_FALSE(fs::exists(fs::path(f.old) / file)) << file;
        });
    EXPECT_GT(stops, 3);
}
