/*
 * Tests folder copying and moving. copy_folder walks a source tree and checks that the target can
 * be made and that there is room before writing anything. It reports progress through a callback,
 * which can cancel the copy, and it skips names matched by leave-out rules. Every failure removes
 * the partial target. move_folder moves a tree only onto nothing or an empty folder and reports
 * moved, nothing_moved or failed. remove_empty_folders clears empty parents upwards.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/folder_copy.h"
#include "platform/file_ops.h"
#include "support/file_tree.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using qxkit::CopyResult;
using qxkit::FolderMove;

namespace {

// One recorded progress call: bytes done, bytes in total, and the name of the file being copied.
struct Call {
    std::uint64_t done;
    std::uint64_t total;
    std::string name;
    // The defaulted equality lets a whole vector of calls be compared in one assertion.
    bool operator==(const Call&) const = default;
};

} // namespace

TEST(FolderCopy, copies_the_whole_tree_with_execute_bits)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "from/a.txt", "aaa");
    fl3test::write_file(dir / "from/sub/deeper/b.bin", "bb");
    fl3test::write_file(dir / "from/Ferro3.exe", "run");
    fs::permissions(dir / "from/Ferro3.exe", fs::perms::owner_exec, fs::perm_options::add);
    fs::create_directories(dir / "from/empty");
    fl3test::write_file(dir / "from/sub/.rebuild-staging", "");

    // The rule's name is in upper case, but it still leaves out sub/.rebuild-staging, so names
    // match without regard to case. An empty second field means the rule matches by name alone.
    CopyResult result = qxkit::copy_folder(dir.str() + "/from", dir.str() + "/new/to", {}, {{".REBUILD-STAGING", ""}});
    ASSERT_TRUE(result.ok) << result.error;
    // Three files are copied with 3 + 2 + 3 = 8 bytes; the left-out staging file counts in neither
    // total.
    EXPECT_EQ(result.files, 3);
    EXPECT_EQ(result.bytes, 8u);
    // There is no "empty/" in the copy, so a folder with no files is not recreated. The missing
    // parent "new" is made along the way.
    EXPECT_EQ(fl3test::tree_of(dir / "new/to"),
              (std::set<std::string>{"a.txt", "sub/", "sub/deeper/", "sub/deeper/b.bin", "Ferro3.exe"}));
    EXPECT_EQ(fl3test::read_file(dir / "new/to/sub/deeper/b.bin"), "bb");
    struct stat info {};
    ASSERT_EQ(stat((dir / "new/to/Ferro3.exe").c_str(), &info), 0);
    // The owner execute bit survives the copy, and a file without execute bits gains none.
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
    ASSERT_EQ(stat((dir / "new/to/a.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0111, 0u);
}

TEST(FolderCopy, refuses_what_cannot_succeed_before_making_anything)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "from/a.txt", "a");
    fs::create_directories(dir / "empty");
    fl3test::write_file(dir / "file", "f");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    const std::string from = dir.str() + "/from";
    struct Row {
        const char* label;
        std::string from;
        std::string to;
        std::string error;
    };
    // Every row is refused by a check that runs before anything is written. Even an empty folder
    // or a dangling link at the target counts as already there. A missing source gets the same
    // message as a source that is a file.
    const Row rows[] = {
        {"an existing empty folder", from, dir.str() + "/empty", dir.str() + "/empty already exists"},
        {"an existing file", from, dir.str() + "/file", dir.str() + "/file already exists"},
        {"a link to nothing", from, dir.str() + "/dangling", dir.str() + "/dangling already exists"},
        {"a folder into itself", from, from + "/inner", "cannot copy a folder into itself"},
        {"a source that is a file", dir.str() + "/file", dir.str() + "/to", dir.str() + "/file is not a folder"},
        {"a missing source", dir.str() + "/missing", dir.str() + "/to", dir.str() + "/missing is not a folder"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Taking the tree before and after each row shows that a refused copy leaves no folder
        // behind.
        std::set<std::string> before = fl3test::tree_of(dir.path());
        CopyResult result = qxkit::copy_folder(row.from, row.to, {}, {});
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, row.error);
        EXPECT_EQ(fl3test::tree_of(dir.path()), before);
    }
}

TEST(FolderCopy, refuses_a_copy_larger_than_the_free_space)
{
    fl3test::TempDir dir;
    fs::create_directories(dir / "from");
    fs::space_info space = fs::space(dir.path());
    // A sparse file: its size counts, its blocks are never written.
    int fd = ::open((dir / "from/huge").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // One byte over the space that is available is enough to be refused.
    const std::uint64_t size = space.available + 1;
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
    CopyResult result = qxkit::copy_folder(dir.str() + "/from", dir.str() + "/to", {}, {});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.no_space);
    EXPECT_EQ(result.error, "not enough free space");
    // The needed amount is the sum of the file sizes plus a fixed 67108864 bytes (64 MiB), and the
    // reported free space falls below it.
    EXPECT_EQ(result.needed, size + 67108864);
    EXPECT_GT(result.free, 0u);
    EXPECT_LT(result.free, size + 67108864);
    EXPECT_FALSE(fs::exists(dir / "to"));
}

TEST(FolderCopy, reports_progress_per_file_and_every_8_mib)
{
    fl3test::TempDir dir;
    // 20 MiB is not a multiple of 8 MiB, so the file ends between two progress steps.
    fl3test::write_file(dir / "from/big", std::string(20 << 20, 'x'));
    std::vector<Call> calls;
    CopyResult result = qxkit::copy_folder(dir.str() + "/from", dir.str() + "/to",
                                           [&](std::uint64_t done, std::uint64_t total, const std::string& name) {
                                               calls.push_back({done, total, name});
                                               return true;
                                           },
                                           {});
    ASSERT_TRUE(result.ok) << result.error;
    const std::uint64_t total = 20 << 20;
    // There is one call as the file starts, with 0 done, then calls at 8 and 16 MiB. A final call
    // carries done equal to total and an empty name. No separate call is made at 20 MiB.
    EXPECT_EQ(calls, (std::vector<Call>{
                         {0, total, "big"}, {8 << 20, total, "big"}, {16 << 20, total, "big"}, {total, total, ""}}));
}

TEST(FolderCopy, a_failure_part_way_leaves_no_target)
{
    fl3test::FileOpsHookReset reset;
    fl3test::TempDir dir;
    fl3test::write_file(dir / "from/a", std::string(3 << 20, 'a'));
    fl3test::write_file(dir / "from/b", "b");
    const std::string from = dir.str() + "/from";
    const std::string to = dir.str() + "/to";

    CopyResult cancelled =
        qxkit::copy_folder(from, to, [](std::uint64_t, std::uint64_t, const std::string&) { return false; }, {});
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.error, "cancelled");
    EXPECT_FALSE(fs::exists(to));

    // A source file that went away after the walk listed it.
    CopyResult vanished = qxkit::copy_folder(from, to,
                                             [&](std::uint64_t, std::uint64_t, const std::string& name) {
                                                 // The callback names "b" before b is copied, so
                                                 // deleting it here makes the later read fail.
                                                 if (name == "b")
                                                     fs::remove(dir / "from/b");
                                                 return true;
                                             },
                                             {});
    EXPECT_EQ(vanished.error, "cannot read " + from + "/b");
    EXPECT_FALSE(fs::exists(to));
    // b is put back so the hooked failures below start from the same two files.
    fl3test::write_file(dir / "from/b", "b");

    // The file operations hook injects ENOSPC into data writes. The 3 MiB file gives the copy more
    // than one data write to reach.
    qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(qxkit::fileops::Op::write_data, 2, ENOSPC));
    CopyResult full = qxkit::copy_folder(from, to, {}, {});
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(full.error.substr(0, 12), "cannot copy ");
    // A disk-full error adds a hint to the end of the message.
    EXPECT_EQ(full.error.substr(full.error.size() - 20), " (is the disk full?)");
    EXPECT_FALSE(fs::exists(to));

    // Failing a plain write gives a "cannot write" message instead of "cannot copy".
    qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(qxkit::fileops::Op::write, 1, ENOSPC));
    CopyResult unwritable = qxkit::copy_folder(from, to, {}, {});
    EXPECT_EQ(unwritable.error.substr(0, 13), "cannot write ");
    EXPECT_FALSE(fs::exists(to));
    // After all four failures the source still holds exactly its two files.
    EXPECT_EQ(fl3test::tree_of(dir / "from"), (std::set<std::string>{"a", "b"}));
}

TEST(FolderCopy, follows_links_without_looping_and_stops_sixteen_levels_down)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "from/a", "a");
    // This link points back at the source itself, so following it naively would never end.
    fs::create_directory_symlink(dir / "from", dir / "from/loop");
    fl3test::write_file(dir / "elsewhere/linked.txt", "l");
    // A link to a folder outside the source is followed, and its files are copied as real files.
    fs::create_directory_symlink(dir / "elsewhere", dir / "from/link");
    // d is nested seventeen levels deep under from; deep-enough sits sixteen levels down and
    // too-deep sits seventeen.
    std::string deep = "from";
    for (int i = 0; i < 17; ++i)
        deep += "/d";
    fl3test::write_file(dir / deep / "too-deep", "x");
    fl3test::write_file(dir / "from/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/deep-enough", "x");
    CopyResult result = qxkit::copy_folder(dir.str() + "/from", dir.str() + "/to", {}, {});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(fs::is_regular_file(dir / "to/link/linked.txt"));
    // The looping link is left out of the copy instead of being copied again and again.
    EXPECT_FALSE(fs::exists(dir / "to/loop"));
    EXPECT_TRUE(fs::exists(dir / "to/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/deep-enough"));
    // substr(5) drops the leading "from/" so the same nested d path is looked for under "to".
    EXPECT_FALSE(fs::exists(dir / "to" / deep.substr(5) / "too-deep"));
}

TEST(FolderMove, moves_by_one_rename_and_only_onto_an_empty_place)
{
    fl3test::TempDir dir;
    struct Row {
        const char* label;
        std::function<void()> make;
        int status;
        bool moved;
    };
    // The source used by most rows: a single file at from/game/a.
    auto source = [&] { fl3test::write_file(dir / "from/game/a", "a"); };
    const Row rows[] = {
        {"onto nothing", source, FolderMove::moved, true},
        {"onto an empty folder",
         [&] {
             source();
             fs::create_directories(dir / "to");
         },
         FolderMove::moved, true},
        {"onto a folder holding .DS_Store",
         [&] {
             source();
             fl3test::write_file(dir / "to/.DS_Store", "");
         },
         FolderMove::nothing_moved, false},
        {"onto a file",
         [&] {
             source();
             fl3test::write_file(dir / "to", "t");
         },
         FolderMove::nothing_moved, false},
        {"a source holding only .DS_Store and ignored names",
         [&] {
             fl3test::write_file(dir / "from/.DS_Store", "");
             fl3test::write_file(dir / "from/skip.txt", "");
         },
         FolderMove::nothing_moved, false},
        {"a missing source", [] {}, FolderMove::nothing_moved, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row starts over from nothing, because a successful move takes "from" away.
        fs::remove_all(dir / "from");
        fs::remove_all(dir / "to");
        row.make();
        std::set<std::string> from_before = fl3test::tree_of(dir / "from");
        // skip.txt is given as a name to ignore, so a source holding only that and .DS_Store is
        // treated as having nothing to move.
        FolderMove move = qxkit::move_folder(dir.str() + "/from", dir.str() + "/to", {"skip.txt"});
        EXPECT_EQ(move.status, row.status);
        // None of these outcomes, not even a refusal, produces a message.
        EXPECT_EQ(move.message, "");
        if (row.moved) {
            EXPECT_FALSE(fs::exists(dir / "from"));
            // On success the target holds exactly what the source held, which shows that the tree
            // moved whole.
            EXPECT_EQ(fl3test::tree_of(dir / "to"), from_before);
        } else {
            EXPECT_EQ(fl3test::tree_of(dir / "from"), from_before);
        }
    }
    // An empty source path is refused without touching anything.
    EXPECT_EQ(qxkit::move_folder("", dir.str() + "/to", {}).status, FolderMove::nothing_moved);
}

TEST(FolderMove, fails_across_file_systems_and_leaves_an_empty_target)
{
    fl3test::TempDir dir;
    // mkdtemp replaces the X's in place, which is why the buffer is a mutable string.
    std::string other_root = "/dev/shm/fl3test-XXXXXX";
    if (!fs::is_directory("/dev/shm") || mkdtemp(other_root.data()) == nullptr)
        GTEST_SKIP() << "no second file system here";
    // Removes the second temporary folder when the test ends, including when it skips.
    struct Cleanup {
        std::string path;
        ~Cleanup() { fs::remove_all(path); }
    } cleanup{other_root};
    if (fs::status(other_root).type() == fs::file_type::directory) {
        struct stat a {
        }, b{};
        stat(other_root.c_str(), &a);
        stat(dir.str().c_str(), &b);
        // The test needs the two folders on separate devices. If they share one, the rename could
        // succeed and nothing would be tested.
        if (a.st_dev == b.st_dev)
            GTEST_SKIP() << "the temporary folders share a file system";
    }
    fl3test::write_file(dir / "from/a", "a");
    const std::string to = other_root + "/to";
    FolderMove move = qxkit::move_folder(dir.str() + "/from", to, {});
    // A move across file systems is not copied. It fails with a message, leaves an empty target
    // folder behind and keeps the source.
    EXPECT_EQ(move.status, FolderMove::failed);
    EXPECT_EQ(move.message, "cannot move " + dir.str() + "/from to " + to);
    EXPECT_TRUE(fs::is_directory(to));
    EXPECT_TRUE(fs::is_empty(to));
    EXPECT_EQ(fl3test::read_file(dir / "from/a"), "a");
}

TEST(FolderMove, removes_empty_folders_upwards)
{
    fl3test::TempDir dir;
    fs::create_directories(dir / "keep/p/c");
    fl3test::write_file(dir / "keep/file", "x");
    // With a count of 2, c goes and then its emptied parent p; keep still holds a file and stays.
    qxkit::remove_empty_folders(dir.str() + "/keep/p/c", 2);
    EXPECT_FALSE(fs::exists(dir / "keep/p"));
    EXPECT_TRUE(fs::exists(dir / "keep/file"));

    fs::create_directories(dir / "keep/p/c");
    fl3test::write_file(dir / "keep/p/other", "x");
    // Here p still holds a file, so only c is removed.
    qxkit::remove_empty_folders(dir.str() + "/keep/p/c", 2);
    EXPECT_FALSE(fs::exists(dir / "keep/p/c"));
    EXPECT_TRUE(fs::exists(dir / "keep/p/other"));
}
