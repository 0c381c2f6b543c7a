#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_ops.h"
#include "support/crash.h"
#include "support/mounts.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;
using namespace qxkit;

namespace {

struct HookReset {
    ~HookReset() { fileops::set_hook({}); }
};

} // namespace

TEST(FileOps, rename_replaces_files_but_never_folders)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "a", "new");
    fl3test::write_file(dir / "b", "old");
    fs::create_directories(dir / "folder");
    fs::create_directories(dir / "empty");
    std::string error;

    ASSERT_TRUE(fileops::rename((dir / "a").string(), (dir / "b").string(), error)) << error;
    EXPECT_EQ(fl3test::read_file(dir / "b"), "new");
    EXPECT_FALSE(fs::exists(dir / "a"));

    struct Row {
        const char* label;
        const char* from;
        const char* to;
    };
    const Row refused[] = {
        {"folder over an empty folder", "folder", "empty"},
        {"file over a folder", "b", "empty"},
        {"missing source", "missing", "c"},
    };
    for (const Row& row : refused) {
        SCOPED_TRACE(row.label);
        error.clear();
        EXPECT_FALSE(fileops::rename((dir / row.from).string(), (dir / row.to).string(), error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_directory(dir / "empty"));
    EXPECT_EQ(fl3test::read_file(dir / "b"), "new");
}

TEST(FileOps, remove_tree_never_follows_links)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "outside/keep.txt", "player's file");
    fl3test::write_file(dir / "tree/sub/file", "x");
    fs::create_directory_symlink(dir / "outside", dir / "tree/sub/link");
    std::string error;
    ASSERT_TRUE(fileops::remove_tree((dir / "tree").string(), error)) << error;
    EXPECT_FALSE(fs::exists(dir / "tree"));
    EXPECT_EQ(fl3test::read_file(dir / "outside/keep.txt"), "player's file");
    EXPECT_TRUE(fileops::remove_tree((dir / "tree").string(), error)) << "nothing there is success";
}

// A folder where another file system is mounted, or a folder of the same one bound there (same
// device, another mount), holds what is not the tree's: the deletion leaves it with all it holds,
// and answers false like any entry that could not go.
TEST(FileOps, remove_tree_never_goes_into_another_mount)
{
    struct Row {
        const char* label;
        bool bind;              // else a tmpfs
        const char* mounted_at; // below the tree
    };
    const Row rows[] = {
        {"a folder of the same file system bound inside the tree", true, "tree/saves"},
        {"a folder of the same file system bound deeper", true, "tree/a/b/saves"},
        {"a tmpfs mounted inside the tree", false, "tree/saves"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        fl3test::TempDir dir;
        fl3test::write_file(dir / "home/Saves/slot1.sav", "player's save");
        fl3test::write_file(dir / "tree/release.dat", "x");
        fs::create_directories(dir / row.mounted_at);
        fl3test::Mount mount = row.bind ? fl3test::Mount::bind(dir / "home/Saves", dir / row.mounted_at)
                                        : fl3test::Mount::tmpfs(dir / row.mounted_at);
        FL3_SKIP_UNLESS_MOUNTED(mount);
        if (!row.bind)
            fl3test::write_file(dir / row.mounted_at / "slot1.sav", "player's save");
        std::string error;
        EXPECT_EQ(fileops::mounted_at((dir / row.mounted_at).string(), error), fileops::Mounted::yes) << error;
        EXPECT_FALSE(fileops::remove_tree((dir / "tree").string(), error));
        EXPECT_EQ(error, fileops::other_mount_text);
        EXPECT_EQ(fl3test::read_file(dir / row.mounted_at / "slot1.sav"), "player's save");
        EXPECT_FALSE(fs::exists(dir / "tree/release.dat")) << "what is the tree's own still goes";
        if (row.bind)
            EXPECT_EQ(fl3test::read_file(dir / "home/Saves/slot1.sav"), "player's save");
        EXPECT_FALSE(fileops::remove_tree((dir / row.mounted_at).string(), error)) << "nor is the mount itself removed";
        EXPECT_EQ(fl3test::read_file(dir / row.mounted_at / "slot1.sav"), "player's save");
    }
}

TEST(FileOps, a_folder_is_told_from_a_mount)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "tree/file", "x");
    fs::create_directory_symlink(dir / "tree", dir / "link");
    std::string error;
    for (const char* plain : {"tree", "tree/file", "link", "missing"}) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(fileops::mounted_at((dir / plain).string(), error), fileops::Mounted::no) << error;
    }
    fileops::Place tree;
    fileops::Place file;
    fileops::Place through_link;
    ASSERT_EQ(fileops::place_of((dir / "tree").string(), fileops::Links::not_followed, tree, error),
              fileops::Found::folder)
        << error;
    ASSERT_EQ(fileops::place_of((dir / "tree/file").string(), fileops::Links::not_followed, file, error),
              fileops::Found::other)
        << error;
    ASSERT_EQ(fileops::place_of((dir / "link").string(), fileops::Links::followed, through_link, error),
              fileops::Found::folder)
        << error;
    EXPECT_EQ(through_link, tree) << "a link followed lies where its folder does";
    EXPECT_FALSE(fileops::other_mount(file, false, tree));
}

// A file replaced through a part is flushed before its rename, then again under its name with its
// folder: until then FAT32 keeps the part's entry on the same clusters, and a clean-up removing the
// part by name, or a power cut, would take the new content away.
TEST(FileOps, atomic_write_puts_the_new_name_on_the_disk_and_fails_when_any_step_fails)
{
    HookReset reset;
    fl3test::TempDir dir;
    const std::string path = (dir / "fl3.cfg").string();
    fl3test::write_file(path, "old\n");

    std::vector<fileops::Call> calls;
    fileops::set_hook([&](const fileops::Call& call) {
        calls.push_back(call);
        return fileops::Act{};
    });
    std::string error;
    ASSERT_TRUE(fileops::write_file_atomic(path, "new\n", error)) << error;
    fileops::set_hook({});
    ASSERT_EQ(calls.size(), 6u);
    const std::string part = calls[0].path;
    EXPECT_EQ(fs::path(part).parent_path(), dir.path());
    struct {
        fileops::Op op;
        std::string path;
        std::string other;
    } const expected[] = {
        {fileops::Op::write, part, ""},     {fileops::Op::write_data, part, ""},
        {fileops::Op::sync_file, part, ""}, {fileops::Op::rename, part, path},
        {fileops::Op::sync_file, path, ""}, {fileops::Op::sync_folder, dir.path().string(), ""},
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(calls[i].op, expected[i].op);
        EXPECT_EQ(calls[i].path, expected[i].path);
        EXPECT_EQ(calls[i].other, expected[i].other);
    }

    // A failure up to the rename keeps the old content; one after it fails the write all the same.
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        fl3test::write_file(path, "old\n");
        fileops::set_hook(fileops::fail_at(k, ENOSPC));
        error.clear();
        EXPECT_FALSE(fileops::write_file_atomic(path, "new\n", error));
        EXPECT_EQ(error, fileops::error_text(ENOSPC));
        EXPECT_EQ(fl3test::read_file(path), k <= 4 ? "old\n" : "new\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << "the temporary file is left behind";
    }
    fileops::set_hook({});
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(fileops::write_file_atomic(path, "new\n", error)) << error;
    EXPECT_EQ(fl3test::read_file(path), "new\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << "a rewritten file keeps its permissions";
}

TEST(FileOps, a_stop_at_any_call_leaves_the_old_or_the_new_content)
{
    fl3test::TempDir dir;
    const std::string path = (dir / "record.txt").string();
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        fl3test::write_file(path, "old");
        fl3test::ChildEnd end = fl3test::run_stopped_at(k, [&] {
            std::string error;
            return fileops::write_file_atomic(path, "new", error);
        });
        std::string now = fl3test::read_file(path);
        if (end == fl3test::ChildEnd::stopped)
            EXPECT_EQ(now, k <= 4 ? "old" : "new");
        else {
            EXPECT_EQ(end, fl3test::ChildEnd::finished);
            EXPECT_EQ(now, "new");
        }
    }
}

// Every file system is flushed by its own call, and that call's answer is the flush's: a drive that
// fails its writes must never read as flushed. A FUSE file system served onto a drive ("fuseblk")
// is flushed with that drive; one without a drive keeps its program's writes on other file systems,
// so every file system is flushed after it too, as far as that goes.
TEST(FileOps, a_whole_file_system_is_flushed_by_the_call_its_type_heeds)
{
    using fileops::WholeFlush;
    // Stand-ins for the system's calls: the file system's own flush fails as a drive whose writes
    // fail makes it fail, and the flush of every file system is counted.
    static int every_flushed = 0;
    auto failing_flush = [](int) {
        errno = EIO;
        return -1;
    };
    auto flush_every = [] { ++every_flushed; };
    const struct {
        const char* label;
        unsigned long type;
        bool on_block_device;
        WholeFlush flush;
    } rows[] = {
        {"ext4", 0xEF53, true, WholeFlush::this_file_system},
        {"XFS", 0x58465342, true, WholeFlush::this_file_system},
        {"btrfs", 0x9123683E, false, WholeFlush::this_file_system},
        {"tmpfs", 0x01021994, false, WholeFlush::this_file_system},
        {"FAT32 (the kernel's own driver)", 0x4d44, true, WholeFlush::this_file_system},
        {"NTFS or exFAT through FUSE on a drive (\"fuseblk\")", 0x65735546, true, WholeFlush::this_file_system},
        {"FUSE without a block device", 0x65735546, false, WholeFlush::this_and_every_file_system},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(fileops::whole_flush_for(row.type, row.on_block_device), row.flush);
        every_flushed = 0;
        errno = 0;
        EXPECT_EQ(fileops::flush_file_system_as(row.flush, 3, failing_flush, flush_every), -1)
            << "a failed flush of the file system must fail the whole flush";
        EXPECT_EQ(errno, EIO);
        EXPECT_EQ(every_flushed, row.flush == WholeFlush::this_and_every_file_system ? 1 : 0);
    }
}

// Every flush is shown to the hook, so tests can check what reached the disk before a switch-over,
// and one that cannot be made says why.
TEST(FileOps, every_flush_is_shown_to_the_hook_and_says_why_it_failed)
{
    HookReset reset;
    fl3test::TempDir dir;
    fl3test::write_file(dir / "file", "x");
    const std::string file = (dir / "file").string();
    const std::string missing = (dir / "missing").string();
    const struct {
        const char* label;
        fileops::Op op;
        std::function<bool(const std::string& path, std::string& error)> flush;
    } rows[] = {
        {"a file", fileops::Op::sync_file, fileops::sync_file},
        {"a folder", fileops::Op::sync_folder,
         [](const std::string& path, std::string& error) {
             return fileops::sync_folder(fs::path(path).parent_path().string(), error);
         }},
        {"the file system", fileops::Op::sync_file_system, fileops::sync_file_system},
        {"a writer's close", fileops::Op::sync_file,
         [](const std::string& path, std::string& error) {
             fileops::Writer writer;
             return writer.open(path, error) && writer.write("y", 1, error) && writer.close(error, true);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<fileops::Call> flushes;
        fileops::set_hook([&](const fileops::Call& call) {
            if (call.op == row.op)
                flushes.push_back(call);
            return fileops::Act{};
        });
        std::string error;
        EXPECT_TRUE(row.flush(file, error)) << error;
        ASSERT_EQ(flushes.size(), 1u);
        EXPECT_EQ(flushes[0].path, row.op == fileops::Op::sync_folder ? dir.path().string() : file);

        fileops::set_hook(fileops::fail_op_from(row.op, 1, EIO));
        error.clear();
        EXPECT_FALSE(row.flush(file, error));
        EXPECT_EQ(error, fileops::error_text(EIO));
        fileops::set_hook({});
    }
    std::string error;
    EXPECT_FALSE(fileops::sync_file_system(missing, error));
    EXPECT_EQ(error, fileops::error_text(ENOENT));
}

TEST(FileOps, a_disk_that_fills_fails_the_write_and_removes_the_part)
{
    HookReset reset;
    fl3test::TempDir dir;
    const std::string path = (dir / "big.bin").string();
    fileops::set_hook(fileops::fail_op_from(fileops::Op::write_data, 3, ENOSPC));
    fileops::Writer writer;
    std::string error;
    ASSERT_TRUE(writer.open(path, error)) << error;
    ASSERT_TRUE(writer.write("ab", 2, error));
    ASSERT_TRUE(writer.write("cd", 2, error));
    EXPECT_FALSE(writer.write("ef", 2, error));
    EXPECT_EQ(error, fileops::error_text(ENOSPC));
    writer.discard();
    EXPECT_FALSE(fs::exists(path));
}

// A folder that cannot be read may still be empty, and an empty folder goes without being read;
// one that holds something stays and its read error is the reason given.
TEST(FileOps, remove_tree_removes_an_unreadable_folder_only_when_it_is_empty)
{
    fl3test::TempDir dir;
    fs::create_directories(dir / "empty");
    fs::create_directories(dir / "full/inside");
    for (const char* name : {"empty", "full"})
        fs::permissions(dir / name, fs::perms::none);
    const std::string answers = fl3test::as_unprivileged(dir.path(), [&] {
        std::string said;
        for (const char* name : {"empty", "full"}) {
            std::string error;
            const bool removed = fileops::remove_tree((dir / name).string(), error);
            said += std::string(name) + ": " + (removed ? "removed" : error) + "; ";
        }
        return said;
    });
    EXPECT_EQ(answers, "empty: removed; full: Permission denied; ");
    EXPECT_FALSE(fs::exists(dir / "empty"));
    fs::permissions(dir / "full", fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(dir / "full/inside"));
}

// Only a path that is not there counts as nothing: a look that fails otherwise answers `unknown`
// with the reason, whether the system failed it (a link loop on the way) or a test's look hook did.
TEST(FileOps, a_look_tells_nothing_there_from_a_state_that_cannot_be_read)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "file", "x");
    fs::create_directories(dir / "folder");
    fs::create_directory_symlink(dir / "folder", dir / "link");
    fs::create_symlink(dir / "loop", dir / "loop");
    const struct {
        const char* label;
        fs::path path;
        int hook_errno; // what the look hook fails it with; 0: no hook
        fileops::Found found;
        std::string error;
    } rows[] = {
        {"missing", dir / "missing", 0, fileops::Found::nothing, ""},
        {"below a file", dir / "file/below", 0, fileops::Found::nothing, ""},
        {"a folder", dir / "folder", 0, fileops::Found::folder, ""},
        {"a file", dir / "file", 0, fileops::Found::other, ""},
        {"a link to a folder, not followed", dir / "link", 0, fileops::Found::other, ""},
        {"through a link loop", dir / "loop/x", 0, fileops::Found::unknown, fileops::error_text(ELOOP)},
        {"an I/O error", dir / "folder", EIO, fileops::Found::unknown, fileops::error_text(EIO)},
        {"gone by the time it is looked at", dir / "folder", ENOENT, fileops::Found::nothing, ""},
    };
    struct LookHookReset {
        ~LookHookReset() { fileops::set_look_hook({}); }
    } reset;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        fileops::set_look_hook([&](const std::string& path) { return path == row.path.string() ? row.hook_errno : 0; });
        std::string error;
        EXPECT_EQ(fileops::look(row.path.string(), error), row.found);
        EXPECT_EQ(error, row.error);
        // The look at an entry's place, and at whether it is a mount, see the same.
        fileops::Place place;
        std::string place_error;
        EXPECT_EQ(fileops::place_of(row.path.string(), fileops::Links::not_followed, place, place_error), row.found);
        EXPECT_EQ(place_error, row.error);
        std::string mount_error;
        EXPECT_EQ(fileops::mounted_at(row.path.string(), mount_error),
                  row.found == fileops::Found::unknown ? fileops::Mounted::unknown : fileops::Mounted::no);
        EXPECT_EQ(mount_error, row.error);
    }
}
