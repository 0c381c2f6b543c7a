#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "games/crash_loop.h"
#include "platform/file_ops.h"
#include "selfupdate/launcher_folder.h"
#include "selfupdate/replace_in_place.h"
#include "selfupdate/startup_cleanup.h"
#include "support/archive_maker.h"
#include "support/file_tree.h"
#include "support/folder_tree.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;
using fl3test::folder_tree;
using fl3test::FolderTree;

namespace {

// A portable launcher folder and the zip of its next release. The zip's program carries no mode
// bits, as a zip made on Windows does not; it brings a new file in a new sub-folder and a
// "portable.txt" that must not replace the copy's own.
struct Portable {
    fl3test::TempDir dir;
    fs::path folder = dir / "launcher";
    fs::path zip = dir / "fl3launcher-v2.5.0-win64.zip";

    const FolderTree old_copy = {
        {"fl3launcher", "file:old program"}, {"lib", "folder"},          {"lib/a.so", "file:old a"},
        {"portable.txt", "file:mine"},       {"saves.txt", "file:kept"},
    };
    const FolderTree new_copy = {
        {"fl3launcher", "file:new program"}, {"lib", "folder"},
        {"lib/a.so", "file:new a"},          {"portable.txt", "file:mine"},
        {"saves.txt", "file:kept"},          {"sub", "folder"},
        {"sub/new.txt", "file:new file"},    {"sub/portable.txt", "file:inner"},
    };

    Portable()
    {
        fl3test::make_archive(zip, {
                                       fl3test::file_entry("fl3launcher", "new program", 0644),
                                       fl3test::file_entry("lib/a.so", "new a"),
                                       fl3test::file_entry("portable.txt", "theirs"),
                                       fl3test::file_entry("sub/new.txt", "new file"),
                                       fl3test::file_entry("sub/portable.txt", "inner"),
                                   });
        prepare();
    }

    void prepare() const
    {
        fs::remove_all(folder);
        fl3test::make_folder_tree(folder, old_copy);
        fs::permissions(folder / "fl3launcher", fs::perms(0750));
    }

    sdlfe::own::UpdateApplied run() const { return sdlfe::own::replace_in_place(zip.string(), folder.string()); }

    bool program_runs() const
    {
        struct stat info {};
        return stat((folder / "fl3launcher").c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
    }
};

} // namespace

TEST(ReplaceInPlace, swaps_every_file_in_keeps_the_copys_own_portable_txt_and_makes_the_program_runnable)
{
    Portable p;
    testing::internal::CaptureStdout();
    sdlfe::own::UpdateApplied applied = p.run();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(applied.ok) << applied.message;
    EXPECT_EQ(applied.message, "Updated in place: the Ironmark launcher starts again now.");
    EXPECT_EQ(applied.detail, (p.folder / "fl3launcher").string());
    EXPECT_EQ(folder_tree(p.folder), p.new_copy) << fl3test::describe(folder_tree(p.folder));
    EXPECT_EQ(fs::status(p.folder / "fl3launcher").permissions(), fs::perms(0750)) << "the old program's mode";
    EXPECT_NE(log.find("fl3: launcher: update: a portable copy at " + p.folder.string() +
                       ", replaced from fl3launcher-v2.5.0-win64.zip\n"),
              std::string::npos);
    EXPECT_NE(log.find("fl3: launcher: update: 4 files put in place, 0 old ones left for the next start\n"),
              std::string::npos)
        << log;
}

TEST(ReplaceInPlace, refuses_a_zip_it_cannot_use_and_changes_nothing)
{
    const struct {
        const char* label;
        std::vector<fl3test::ArchiveEntry> entries; // none: not a zip at all
        std::string message_start;
    } rows[] = {
        {"no program",
         {fl3test::file_entry("lib/a.so", "new a")},
         "The downloaded zip holds no fl3launcher: nothing was changed."},
        {"not a zip", {}, "The update could not be unpacked ("},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Portable p;
        if (row.entries.empty())
            fl3test::write_file(p.zip, "not a zip");
        else
            fl3test::make_archive(p.zip, row.entries);
        sdlfe::own::UpdateApplied applied = p.run();
        EXPECT_FALSE(applied.ok);
        EXPECT_EQ(applied.message.rfind(row.message_start, 0), 0u) << applied.message;
        EXPECT_EQ(folder_tree(p.folder), p.old_copy);
    }
}

// After unpacking, the staged files are listed and the new program is made runnable. Either failing
// must stop the update before the first swap, with the staging folder gone: a listing cut short
// would otherwise swap in part of the new launcher and call it done.
TEST(ReplaceInPlace, a_staging_folder_that_cannot_be_listed_or_a_program_that_cannot_be_made_runnable_changes_nothing)
{
    const struct {
        const char* label;
        // Called at every file operation while the update runs.
        std::function<qxkit::fileops::Act(const qxkit::fileops::Call&, const fs::path& staging)> hook;
        std::string message;
    } rows[] = {
        {"a folder that cannot be listed",
         [](const qxkit::fileops::Call& call, const fs::path& staging) {
             // Unpacking reaches lib/a.so: a folder nobody may read appears beside it.
             if (call.op == qxkit::fileops::Op::write && call.path == (staging / "lib/a.so").string()) {
                 fs::create_directory(staging / "locked");
                 fs::permissions(staging / "locked", fs::perms::none);
             }
             return qxkit::fileops::Act{};
         },
         "The update could not be unpacked (Permission denied): nothing was changed."},
        {"a mode that cannot be set",
         [](const qxkit::fileops::Call& call, const fs::path&) {
             return call.op == qxkit::fileops::Op::set_mode ? qxkit::fileops::Act{qxkit::fileops::Act::fail, EPERM}
                                                            : qxkit::fileops::Act{};
         },
         "The update could not be unpacked (the new fl3launcher cannot be made runnable: Operation not "
         "permitted): nothing was changed."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Portable p;
        const fs::path staging = p.folder / sdlfe::own::update_staging_name;
        // Folder permissions do not bind the superuser: the update runs as an ordinary user.
        const std::string message = fl3test::as_unprivileged(p.dir.path(), [&] {
            qxkit::fileops::set_hook([&](const qxkit::fileops::Call& call) { return row.hook(call, staging); });
            testing::internal::CaptureStdout();
            const sdlfe::own::UpdateApplied applied = p.run();
            (void)testing::internal::GetCapturedStdout();
            qxkit::fileops::set_hook({});
            return applied.ok ? std::string("done") : applied.message;
        });
        EXPECT_EQ(message, row.message);
        EXPECT_FALSE(fs::exists(staging));
        EXPECT_EQ(folder_tree(p.folder), p.old_copy) << fl3test::describe(folder_tree(p.folder));
    }
}

TEST(ReplaceInPlace, a_file_that_cannot_be_put_in_place_rolls_every_swap_back)
{
    Portable p;
    const std::string failing = (p.folder / ".launcher-update/sub/new.txt").string();
    qxkit::fileops::set_hook([&](const qxkit::fileops::Call& call) {
        return call.op == qxkit::fileops::Op::rename && call.path == failing
                   ? qxkit::fileops::Act{qxkit::fileops::Act::fail, EACCES}
                   : qxkit::fileops::Act{};
    });
    testing::internal::CaptureStdout();
    sdlfe::own::UpdateApplied applied = p.run();
    const std::string log = testing::internal::GetCapturedStdout();
    qxkit::fileops::set_hook({});
    EXPECT_FALSE(applied.ok);
    EXPECT_EQ(applied.message, "The update could not be put in place (sub/new.txt could not be put in place: "
                               "Permission denied): this copy is as it was.");
    EXPECT_EQ(folder_tree(p.folder), p.old_copy) << fl3test::describe(folder_tree(p.folder));
    EXPECT_NE(log.find("fl3: launcher: update: undone: sub/new.txt could not be put in place"), std::string::npos);
}

TEST(ReplaceInPlace, a_roll_back_that_fails_says_which_files_and_the_next_start_finishes_the_update)
{
    Portable p;
    const std::string program_in_staging = (p.folder / ".launcher-update/fl3launcher").string();
    const std::string a_aside = (p.folder / "lib/a.so.update-old").string();
    qxkit::fileops::set_hook([&](const qxkit::fileops::Call& call) {
        const bool fail =
            call.op == qxkit::fileops::Op::rename && (call.path == program_in_staging || call.path == a_aside);
        return fail ? qxkit::fileops::Act{qxkit::fileops::Act::fail, EACCES} : qxkit::fileops::Act{};
    });
    testing::internal::CaptureStdout();
    sdlfe::own::UpdateApplied applied = p.run();
    qxkit::fileops::set_hook({});
    EXPECT_FALSE(applied.ok);
    EXPECT_EQ(applied.message, "The update could not be put in place (fl3launcher could not be put in place: "
                               "Permission denied), and lib/a.so could not be put back: the next start tries again.");
    EXPECT_TRUE(fs::exists(p.folder / sdlfe::own::update_journal_name));
    EXPECT_TRUE(fs::exists(p.folder / "lib/a.so.update-old"));

    EXPECT_TRUE(sdlfe::own::finish_interrupted_update(p.folder.string()));
    (void)testing::internal::GetCapturedStdout();
    EXPECT_EQ(folder_tree(p.folder), p.new_copy) << fl3test::describe(folder_tree(p.folder));
    EXPECT_TRUE(p.program_runs());
}

TEST(ReplaceInPlace, a_held_file_is_tried_again_and_other_errors_are_final)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "from", "x");
    int calls = 0;
    qxkit::fileops::set_hook([&](const qxkit::fileops::Call& call) {
        if (call.op != qxkit::fileops::Op::rename)
            return qxkit::fileops::Act{};
        return ++calls <= 2 ? qxkit::fileops::Act{qxkit::fileops::Act::fail, EBUSY} : qxkit::fileops::Act{};
    });
    testing::internal::CaptureStdout();
    std::string error;
    EXPECT_TRUE(sdlfe::own::move_with_retries((dir / "from").string(), (dir / "to").string(), error));
    const std::string log = testing::internal::GetCapturedStdout();
    qxkit::fileops::set_hook({});
    EXPECT_NE(log.find("fl3: launcher: update: from is held (Device or resource busy): try 1 failed, waiting 100 ms\n"
                       "fl3: launcher: update: from is held (Device or resource busy): try 2 failed, waiting 250 ms\n"),
              std::string::npos)
        << log;

    testing::internal::CaptureStdout();
    EXPECT_FALSE(sdlfe::own::move_with_retries((dir / "gone").string(), (dir / "to").string(), error));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a missing file is not waited for";
    EXPECT_EQ(error, "No such file or directory");
}

TEST(ReplaceInPlace, the_program_is_swapped_last)
{
    std::vector<fs::path> files{"fl3launcher", "b", "a/fl3launcher", "a"};
    std::sort(files.begin(), files.end(), sdlfe::own::program_last);
    EXPECT_EQ(files, (std::vector<fs::path>{"a", "a/fl3launcher", "b", "fl3launcher"}));
}

// Stopped at every file operation and then started again (the start-up clean-up, itself stopped at
// every call of its own), the folder holds a whole old or a whole new launcher whose program runs,
// and nothing of the update is left over. After every stop, too, the launcher's program is there
// and runnable, so whatever the stop left can be started and finished: also on a file system
// without hard links, where an old file cannot keep its name by a second one. The state a stop left
// is kept with its modes (the program must stay runnable), so it is copied rather than recorded as
// a folder tree.
TEST(ReplaceInPlaceCrash, a_stop_anywhere_ends_in_a_whole_old_or_new_launcher_after_the_next_start)
{
    const struct {
        const char* label;
        fl3test::HardLinks links;
    } rows[] = {
        {"a file system with hard links", fl3test::HardLinks::made},
        {"a file system without hard links (FAT32, exFAT)", fl3test::HardLinks::refused},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Portable p;
        fl3test::FileOpsHookReset reset;
        fl3test::ScopedEnv portable("FL3_UPDATE_PORTABLE", p.folder.string());
        fl3test::ScopedTmpdir tmp(p.dir.str());
        const fs::path stopped = p.dir / "stopped";
        auto next_start = [&](qxkit::fileops::Hook hook) {
            qxkit::fileops::set_hook(fl3test::with_links(row.links, std::move(hook)));
            testing::internal::CaptureStdout();
            sdlfe::own::clean_update_leftovers();
            (void)testing::internal::GetCapturedStdout();
            const int calls = qxkit::fileops::calls_counted();
            qxkit::fileops::set_hook({});
            return calls;
        };
        int new_ones = 0;
        int stops = fl3test::for_every_stop(
            [&] { p.prepare(); }, [&] { return p.run().ok; },
            [&](int k) {
                ASSERT_TRUE(p.program_runs()) << "stopped at " << k << ": no launcher to start\n"
                                              << fl3test::describe(folder_tree(p.folder));
                fs::remove_all(stopped);
                fs::copy(p.folder, stopped, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
                for (int j = 1; j < 500; ++j) {
                    SCOPED_TRACE("stopped at " + std::to_string(k) + ", its next start at " + std::to_string(j));
                    fs::remove_all(p.folder);
                    fs::copy(stopped, p.folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
                    const bool got_through = next_start([j](const qxkit::fileops::Call& call) {
                                                 return call.index >= j
                                                            ? qxkit::fileops::Act{qxkit::fileops::Act::fail, EIO}
                                                            : qxkit::fileops::Act{};
                                             }) < j;
                    if (!got_through) {
                        ASSERT_TRUE(p.program_runs()) << "no launcher to start\n"
                                                      << fl3test::describe(folder_tree(p.folder));
                        (void)next_start({});
                    }
                    const FolderTree now = folder_tree(p.folder);
                    if (now == p.new_copy)
                        ++new_ones;
                    else
                        ASSERT_EQ(now, p.old_copy) << fl3test::describe(now);
                    ASSERT_TRUE(p.program_runs());
                    if (got_through)
                        break;
                }
            },
            row.links);
        EXPECT_GT(stops, 15);
        EXPECT_GT(new_ones, 0);
    }
}
