#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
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
#include "support/replaced_names.h"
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

// A hook that refuses the renames of the given files (EACCES) and lets every other call through.
qxkit::fileops::Hook refusing(std::vector<fs::path> sources)
{
    return [sources = std::move(sources)](const qxkit::fileops::Call& call) {
        const bool refused = call.op == qxkit::fileops::Op::rename &&
                             std::find(sources.begin(), sources.end(), fs::path(call.path)) != sources.end();
        return refused ? qxkit::fileops::Act{qxkit::fileops::Act::fail, EACCES} : qxkit::fileops::Act{};
    };
}

// The same for files named relative to `folder`.
qxkit::fileops::Hook refusing(const fs::path& folder, const std::vector<std::string>& names)
{
    std::vector<fs::path> sources;
    for (const std::string& name : names)
        sources.push_back(folder / name);
    return refusing(std::move(sources));
}

// The first of the `made` folders that a file moved into (it or a folder inside it) before the folder
// was flushed into its parent since it was made, described for a failure message; "" when none. On
// FAT32 a new folder's name reaches the disk only when its parent is written: until then a file
// moved into it, flushed there, and its staged name's removal flushed too, is under no name at all
// after a power cut. A folder made by an earlier, stopped run counts as made before the first call.
std::string first_made_folder_left_unflushed(const std::vector<qxkit::fileops::Call>& calls,
                                             const std::vector<fs::path>& made, const std::set<int>& failed)
{
    using qxkit::fileops::Op;
    auto within = [](const fs::path& path, const fs::path& folder) {
        const fs::path relative = path.lexically_relative(folder);
        return !relative.empty() && *relative.begin() != "..";
    };
    for (const fs::path& folder : made) {
        long made_at = -1;
        for (long i = 0; i < static_cast<long>(calls.size()); ++i) {
            const qxkit::fileops::Call& call = calls[static_cast<std::size_t>(i)];
            if (call.op == Op::create_folder && within(call.path, folder))
                made_at = i;
            if ((call.op != Op::rename && call.op != Op::link) || failed.count(call.index) ||
                !within(fs::path(call.other).parent_path(), folder))
                continue;
            bool flushed = false;
            for (long j = made_at + 1; j < i && !flushed; ++j)
                flushed = calls[static_cast<std::size_t>(j)].op == Op::sync_folder &&
                          fs::path(calls[static_cast<std::size_t>(j)].path) == folder.parent_path();
            if (!flushed)
                return folder.string() + " is not flushed into its parent before " + call.other + " moves in";
            break;
        }
    }
    return "";
}

// Checks an update's answer and whether its journal stayed. After a successful update whose journal
// stayed, the old lib/a.so must still be there; the next start, with the `held` files (in the
// launcher folder) still held, finishes what the journal says. Then each old copy still held is
// listed once, and after the clean-up of a start the folder holds the new launcher where the update
// went through or its journal stayed, else the old one.
void expect_update_end(const Portable& p, const sdlfe::own::UpdateApplied& applied, const std::string& message,
                       bool journal_stays, const std::vector<std::string>& held = {})
{
    using qxkit::fileops::Act;
    using qxkit::fileops::Call;
    EXPECT_EQ(applied.message, message);
    EXPECT_EQ(fs::exists(p.folder / sdlfe::own::update_journal_name), journal_stays);
    if (journal_stays) {
        if (applied.ok)
            EXPECT_TRUE(fs::exists(p.folder / "lib/a.so.update-old")) << "the old lib/a.so was let go";
        qxkit::fileops::set_hook([&](const Call& call) {
            const bool is_held = std::find_if(held.begin(), held.end(), [&](const std::string& name) {
                                     return fs::path(call.path) == p.folder / name;
                                 }) != held.end();
            return call.op == qxkit::fileops::Op::remove && is_held ? Act{Act::fail, EBUSY} : Act{};
        });
        testing::internal::CaptureStdout();
        EXPECT_TRUE(sdlfe::own::finish_interrupted_update(p.folder.string()));
        (void)testing::internal::GetCapturedStdout();
        qxkit::fileops::set_hook({});
    }
    std::string listed;
    for (const std::string& name : held)
        listed += name + "\n";
    EXPECT_EQ(fl3test::read_file(p.folder / sdlfe::own::leftover_list_name), listed)
        << "each old copy still held is listed once";
    // A held old copy is listed for the next start, whose clean-up removes it.
    (void)sdlfe::own::remove_replaced_files(p.folder.string());
    EXPECT_EQ(folder_tree(p.folder), journal_stays || applied.ok ? p.new_copy : p.old_copy)
        << fl3test::describe(folder_tree(p.folder));
}

// Sets the process's file-creation mask while it lives.
struct ScopedUmask {
    mode_t old;
    explicit ScopedUmask(mode_t mask) : old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;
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

// The roll-back gives the swapped-in lib/a.so its staged name again (a second name, or where the file
// system has no hard links a flushed copy) before its old copy is renamed back over it.
TEST(ReplaceInPlace, a_file_that_cannot_be_put_in_place_rolls_every_swap_back)
{
    const struct {
        const char* label;
        fl3test::HardLinks links;
    } rows[] = {
        {"a file system with hard links", fl3test::HardLinks::made},
        {"a file system without hard links", fl3test::HardLinks::refused},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Portable p;
        fl3test::FileOpsHookReset reset;
        const fs::path staged_a = p.folder / ".launcher-update/lib/a.so";
        const qxkit::fileops::Hook refuse = refusing({p.folder / ".launcher-update/sub/new.txt"});
        bool kept_for_later = false; // the new lib/a.so given its staged name again, after its swap
        bool swapped = false;
        qxkit::fileops::set_hook(fl3test::with_links(row.links, [&](const qxkit::fileops::Call& call) {
            swapped = swapped || (call.op == qxkit::fileops::Op::rename && fs::path(call.path) == staged_a);
            // Without hard links every link is refused: only the copy's rename counts.
            const bool names_it = call.op == qxkit::fileops::Op::rename ||
                                  (call.op == qxkit::fileops::Op::link && row.links == fl3test::HardLinks::made);
            kept_for_later = kept_for_later || (swapped && names_it && fs::path(call.other) == staged_a);
            return refuse(call);
        }));
        testing::internal::CaptureStdout();
        sdlfe::own::UpdateApplied applied = p.run();
        const std::string log = testing::internal::GetCapturedStdout();
        qxkit::fileops::set_hook({});
        EXPECT_TRUE(kept_for_later);
        EXPECT_FALSE(applied.ok);
        EXPECT_EQ(applied.message, "The update could not be put in place (sub/new.txt could not be put in place: "
                                   "Permission denied): this copy is as it was.");
        EXPECT_EQ(folder_tree(p.folder), p.old_copy) << fl3test::describe(folder_tree(p.folder));
        EXPECT_NE(log.find("fl3: launcher: update: undone: sub/new.txt could not be put in place"), std::string::npos);
    }
}

TEST(ReplaceInPlace, a_roll_back_that_fails_says_which_files_and_the_next_start_finishes_the_update)
{
    Portable p;
    fl3test::FileOpsHookReset reset;
    const qxkit::fileops::Hook held =
        refusing({p.folder / ".launcher-update/fl3launcher", p.folder / "lib/a.so.update-old"});
    auto run_quietly = [&] {
        testing::internal::CaptureStdout();
        const sdlfe::own::UpdateApplied applied = p.run();
        (void)testing::internal::GetCapturedStdout();
        return applied;
    };
    qxkit::fileops::set_hook(held);
    sdlfe::own::UpdateApplied applied = run_quietly();
    EXPECT_FALSE(applied.ok);
    EXPECT_EQ(applied.message, "The update could not be put in place (fl3launcher could not be put in place: "
                               "Permission denied), and lib/a.so could not be put back: the next start tries again.");
    EXPECT_TRUE(fs::exists(p.folder / sdlfe::own::update_journal_name));
    EXPECT_EQ(fl3test::read_file(p.folder / "lib/a.so.update-old"), "old a");

    // While that journal stays, a new update would clear the staging folder it needs and reuse the
    // old copy's name: it is refused, and what the journal names stays as it is.
    applied = run_quietly();
    qxkit::fileops::set_hook({});
    EXPECT_FALSE(applied.ok);
    EXPECT_EQ(applied.message,
              "The last update is still being put in place: start the Ironmark launcher again, then update.");
    EXPECT_EQ(fl3test::read_file(p.folder / "lib/a.so.update-old"), "old a");
    EXPECT_EQ(fl3test::read_file(p.folder / ".launcher-update/fl3launcher"), "new program");

    testing::internal::CaptureStdout();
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

// An earlier update could not remove its old lib/a.so and listed it for a later start. The next
// update sets the old lib/a.so aside under that same free name and can be neither finished nor
// undone (its program cannot be put in place, the old lib/a.so cannot go back), so its journal
// stays. The start-up clean-up must not take the listed name for a leftover while that journal
// needs the copy: a later start that rolls the update back would find no old lib/a.so and leave
// the new one beside the old program.
TEST(ReplaceInPlace, an_old_copy_a_staying_journal_needs_survives_the_start_up_clean_up_though_a_list_names_it)
{
    Portable p;
    fl3test::FileOpsHookReset reset;
    fl3test::ScopedEnv portable("FL3_UPDATE_PORTABLE", p.folder.string());
    fl3test::ScopedTmpdir tmp(p.dir.str());
    const fs::path aside = p.folder / "lib/a.so.update-old";
    const fs::path new_program = p.folder / ".launcher-update/fl3launcher";
    fl3test::write_file(aside, "older a");
    fl3test::write_file(p.folder / sdlfe::own::leftover_list_name, "lib/a.so.update-old\n");
    testing::internal::CaptureStdout();
    qxkit::fileops::set_hook(refusing({new_program, aside}));
    const bool updated = p.run().ok;
    const std::string set_aside = fl3test::read_file(aside);
    sdlfe::own::clean_update_leftovers(); // the next start, with the old lib/a.so still held
    qxkit::fileops::set_hook({});
    const bool journal_stayed = fs::exists(p.folder / sdlfe::own::update_journal_name);
    const bool copy_stayed = fs::exists(aside);
    const std::string listed = fl3test::read_file(p.folder / sdlfe::own::leftover_list_name);
    // A start that still cannot put the new program in place rolls the update back.
    qxkit::fileops::set_hook(refusing({new_program}));
    sdlfe::own::clean_update_leftovers();
    qxkit::fileops::set_hook({});
    sdlfe::own::clean_update_leftovers();
    (void)testing::internal::GetCapturedStdout();
    EXPECT_FALSE(updated);
    EXPECT_EQ(set_aside, "old a");
    EXPECT_TRUE(journal_stayed);
    EXPECT_TRUE(copy_stayed) << "the start-up clean-up removed the old lib/a.so that the journal needs";
    EXPECT_EQ(listed, "lib/a.so.update-old\n") << "kept for a start after the journal has gone";
    EXPECT_EQ(folder_tree(p.folder), p.old_copy) << fl3test::describe(folder_tree(p.folder));
}

// On a file system that keeps neither file data nor names in order (FAT32, exFAT), a power cut may
// undo any name or any file's bytes that were not flushed. So the staged files (after their last
// change) and their folders are flushed before the journal names them; the journal's folder
// before the first swap counts on the journal; and every folder a file was put into (or put back
// into) before the old copies and the journal that could restore it are removed. The same holds
// when the next start finishes or rolls back an interrupted update. Linux's FAT driver writes a
// renamed file's entry (its start and size) only with the file, not with its folder: so a file
// that took a new name is flushed under it too before anything counts on that name.
TEST(ReplaceInPlace, every_flush_comes_before_what_counts_on_it)
{
    using qxkit::fileops::Call;
    using qxkit::fileops::Op;
    const std::vector<std::string> staged_files = {".launcher-update/fl3launcher", ".launcher-update/lib/a.so",
                                                   ".launcher-update/sub/new.txt", ".launcher-update/sub/portable.txt"};
    const std::vector<std::string> staged_folders = {".launcher-update", ".launcher-update/lib",
                                                     ".launcher-update/sub"};
    const std::vector<std::string> targets = {"fl3launcher", "lib/a.so", "sub/new.txt", "sub/portable.txt"};
    const std::vector<std::string> asides = {"fl3launcher.update-old", "lib/a.so.update-old"};
    const std::string staging = ".launcher-update";
    const std::string staging_lib = ".launcher-update/lib";
    const std::string staging_sub = ".launcher-update/sub";
    const struct {
        const char* label;
        fl3test::HardLinks links;
        // Renames refused in a first update, which leaves its journal for the next start; none: the
        // update itself is looked at.
        std::vector<std::string> interrupted_by;
        std::vector<std::string> refused; // renames refused in the run looked at
        bool ends_new;
        // Folders that must be flushed ("": the launcher folder): those files went into, and the
        // staging folders they left, also by an earlier run that may have been stopped before its
        // flush.
        std::vector<std::string> put_into;
        std::vector<std::string> held = {}; // files whose removal fails (EBUSY), as a running program's
        // A first update stopped right after a file took this name, before anything else; the next
        // start finishes it.
        std::string stopped_after = {};
        // Files whose flush under the name they were moved to fails in the first update.
        std::vector<std::string> unflushed_first = {};
    } rows[] = {
        {"an update", fl3test::HardLinks::made, {}, {}, true, {"", "lib", "sub", staging, staging_lib, staging_sub}},
        {"an update without hard links",
         fl3test::HardLinks::refused,
         {},
         {},
         true,
         {"", "lib", "sub", staging, staging_lib, staging_sub}},
        {"an update whose old copy is held, so that it is listed for the next start",
         fl3test::HardLinks::refused,
         {},
         {},
         true,
         {"", "lib", "sub", staging, staging_lib, staging_sub},
         {"lib/a.so.update-old"}},
        {"an update rolled back without hard links",
         fl3test::HardLinks::refused,
         {},
         {".launcher-update/sub/new.txt"},
         false,
         {"", "lib", staging, staging_lib, staging_sub}},
        {"an interrupted update that the next start finishes",
         fl3test::HardLinks::made,
         {".launcher-update/fl3launcher", "lib/a.so.update-old"},
         {},
         true,
         {"", "lib", "sub", staging, staging_lib, staging_sub}},
        {"an interrupted update that the next start rolls back",
         fl3test::HardLinks::made,
         {".launcher-update/fl3launcher", "lib/a.so.update-old"},
         {".launcher-update/fl3launcher"},
         false,
         {"", "lib", staging, staging_lib, staging_sub}},
        {"an update stopped as a file in a new folder took its name, which the next start finishes",
         fl3test::HardLinks::refused,
         {},
         {},
         true,
         {"", "lib", "sub", staging, staging_lib, staging_sub},
         {},
         "sub/new.txt"},
        {"an interrupted roll-back that could not flush a new file moved back, which the next start rolls back",
         fl3test::HardLinks::refused,
         {".launcher-update/fl3launcher"},
         {".launcher-update/lib/a.so"},
         false,
         {},
         {},
         {},
         {".launcher-update/sub/new.txt"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Portable p;
        fl3test::FileOpsHookReset reset;
        auto in_folder = [&](const std::vector<std::string>& names) {
            std::vector<fs::path> paths;
            for (const std::string& name : names)
                paths.push_back(name.empty() ? p.folder : p.folder / name);
            return paths;
        };
        // Every name a file was renamed to, in either run, unless the rename was refused.
        std::set<fs::path> renamed_to;
        auto noting_renames = [&](qxkit::fileops::Hook refuse) {
            return [&renamed_to, refuse](const Call& call) {
                const qxkit::fileops::Act act = refuse(call);
                if (call.op == Op::rename && act.kind == qxkit::fileops::Act::go_on)
                    renamed_to.insert(call.other);
                return act;
            };
        };
        const bool resumed = !row.interrupted_by.empty() || !row.stopped_after.empty();
        testing::internal::CaptureStdout();
        if (!row.interrupted_by.empty()) {
            const std::vector<fs::path> unflushed = in_folder(row.unflushed_first);
            qxkit::fileops::Hook refuse = noting_renames(refusing(in_folder(row.interrupted_by)));
            qxkit::fileops::set_hook(fl3test::with_links(row.links, [&, refuse](const Call& call) {
                const bool moved_there = renamed_to.count(call.path) != 0;
                if (call.op == Op::sync_file && moved_there &&
                    std::find(unflushed.begin(), unflushed.end(), fs::path(call.path)) != unflushed.end())
                    return qxkit::fileops::Act{qxkit::fileops::Act::fail, EIO};
                return refuse(call);
            }));
            ASSERT_FALSE(p.run().ok);
            ASSERT_TRUE(fs::exists(p.folder / sdlfe::own::update_journal_name));
        }
        if (!row.stopped_after.empty()) {
            // A whole run shows which call the rename is; the run stopped right after it is made again.
            std::vector<Call> whole;
            qxkit::fileops::set_hook(fl3test::with_links(row.links, [&](const Call& call) {
                whole.push_back(call);
                return qxkit::fileops::Act{};
            }));
            ASSERT_TRUE(p.run().ok);
            qxkit::fileops::set_hook({});
            p.prepare();
            const fs::path named = p.folder / row.stopped_after;
            const auto rename = std::find_if(whole.begin(), whole.end(), [&](const Call& call) {
                return call.op == Op::rename && fs::path(call.other) == named;
            });
            ASSERT_NE(rename, whole.end());
            for (auto call = whole.begin(); call <= rename; ++call)
                if (call->op == Op::rename)
                    renamed_to.insert(call->other);
            ASSERT_EQ(fl3test::run_stopped_at(
                          rename->index + 1, [&] { return p.run().ok; }, row.links),
                      fl3test::ChildEnd::stopped);
            ASSERT_TRUE(fs::exists(p.folder / sdlfe::own::update_journal_name));
        }
        // The new files an earlier run moved back under their staged names.
        std::vector<fs::path> staged_back;
        for (const fs::path& path : renamed_to)
            if (path.lexically_relative(p.folder / staging).begin()->string() != ".." && fs::exists(path))
                staged_back.push_back(path);
        // The swaps an earlier run made: the staged file gone, the file in place.
        std::vector<std::string> found_made;
        for (const std::string& target : targets)
            if (resumed && fs::exists(p.folder / target) && !fs::exists(p.folder / staging / target))
                found_made.push_back(target);
        std::vector<Call> calls;
        std::set<int> failed; // the calls refused
        qxkit::fileops::Hook refuse = noting_renames(refusing(in_folder(row.refused)));
        const std::vector<fs::path> held = in_folder(row.held);
        qxkit::fileops::set_hook(fl3test::with_links(row.links, [&](const Call& call) {
            calls.push_back(call);
            qxkit::fileops::Act act = refuse(call);
            if (call.op == Op::remove && std::find(held.begin(), held.end(), fs::path(call.path)) != held.end())
                act = qxkit::fileops::Act{qxkit::fileops::Act::fail, EBUSY};
            if (act.kind != qxkit::fileops::Act::go_on)
                failed.insert(call.index);
            return act;
        }));
        if (!resumed)
            (void)p.run();
        else
            (void)sdlfe::own::finish_interrupted_update(p.folder.string());
        qxkit::fileops::set_hook({});
        (void)testing::internal::GetCapturedStdout();
        // A held old copy is listed for the next start, whose clean-up removes it.
        (void)sdlfe::own::remove_replaced_files(p.folder.string());
        EXPECT_EQ(folder_tree(p.folder), row.ends_new ? p.new_copy : p.old_copy)
            << fl3test::describe(folder_tree(p.folder));

        auto is = [](const Call& call, Op op, const fs::path& path) { return call.op == op && call.path == path; };
        // The index of the first (or last) call in [from, to) that `match` accepts; -1 for none.
        const long end = static_cast<long>(calls.size());
        auto find = [&](long from, long to, auto match, bool last = false) {
            long found = -1;
            for (long i = std::max(from, 0L); i < std::min(to, end); ++i)
                if (match(calls[static_cast<std::size_t>(i)]) && (found < 0 || last))
                    found = i;
            return found;
        };
        const fs::path journal = p.folder / sdlfe::own::update_journal_name;
        if (!resumed) {
            const long journal_written =
                find(0, end, [&](const Call& call) { return is(call, Op::write, journal.string() + ".part"); });
            ASSERT_GE(journal_written, 0);
            for (const fs::path& file : in_folder(staged_files)) {
                const long changed = find(
                    0, journal_written,
                    [&](const Call& call) {
                        return (call.op == Op::write || call.op == Op::write_data || call.op == Op::set_mode) &&
                               call.path == file;
                    },
                    true);
                EXPECT_GE(
                    find(changed + 1, journal_written, [&](const Call& call) { return is(call, Op::sync_file, file); }),
                    0)
                    << file << " is not flushed after its last change and before the journal names it";
            }
            for (const fs::path& folder : in_folder(staged_folders))
                EXPECT_GE(find(0, journal_written, [&](const Call& call) { return is(call, Op::sync_folder, folder); }),
                          0)
                    << folder << " is not flushed before the journal names its files";
            const long journal_named =
                find(0, end, [&](const Call& call) { return call.op == Op::rename && call.other == journal; });
            ASSERT_GE(journal_named, 0);
            const long first_swap = find(journal_named + 1, end, [](const Call& call) {
                return call.op != Op::sync_folder && call.op != Op::sync_file;
            });
            ASSERT_GE(first_swap, 0);
            EXPECT_GE(find(journal_named + 1, first_swap,
                           [&](const Call& call) { return is(call, Op::sync_folder, p.folder); }),
                      0)
                << "the journal's name is not flushed before the first swap";
        }
        // A file written under "<name>.part" (the journal; where hard links are refused, the copy that
        // keeps an old file aside) is flushed after its last change (its mode too) and before it takes
        // its name, then flushed under that name, with its folder, before the next change counts on it.
        for (long named = 0; named < end; ++named) {
            const Call& naming = calls[static_cast<std::size_t>(named)];
            if (naming.op != Op::rename || naming.path != naming.other + ".part")
                continue;
            const long changed = find(
                0, named,
                [&](const Call& call) {
                    return (call.op == Op::write || call.op == Op::write_data || call.op == Op::set_mode) &&
                           call.path == naming.path;
                },
                true);
            EXPECT_GE(find(changed + 1, named, [&](const Call& call) { return is(call, Op::sync_file, naming.path); }),
                      0)
                << naming.path << " is not flushed after its last change and before it takes its name";
            const long next = find(named + 1, end, [](const Call& call) {
                return call.op != Op::sync_folder && call.op != Op::sync_file;
            });
            ASSERT_GE(next, 0) << naming.other;
            const std::string& counting = calls[static_cast<std::size_t>(next)].path;
            EXPECT_GE(find(named + 1, next, [&](const Call& call) { return is(call, Op::sync_file, naming.other); }), 0)
                << naming.other << " is not flushed under its name before " << counting;
            EXPECT_GE(
                find(named + 1, next,
                     [&](const Call& call) { return is(call, Op::sync_folder, fs::path(naming.other).parent_path()); }),
                0)
                << naming.other << "'s folder is not flushed before " << counting;
        }
        const std::vector<fs::path> target_paths = in_folder(targets);
        const long last_put = find(
            0, end,
            [&](const Call& call) {
                return call.op == Op::rename &&
                       std::find(target_paths.begin(), target_paths.end(), fs::path(call.other)) != target_paths.end();
            },
            true);
        ASSERT_GE(last_put, 0);
        const std::vector<fs::path> aside_paths = in_folder(asides);
        const fs::path staging_path = p.folder / staging;
        auto in_staging = [&](const fs::path& path) {
            const fs::path relative = path.lexically_relative(staging_path);
            return !relative.empty() && *relative.begin() != "..";
        };
        const long first_drop = find(last_put + 1, end, [&](const Call& call) {
            return call.op == Op::remove &&
                   (fs::path(call.path) == journal || in_staging(call.path) ||
                    std::find(aside_paths.begin(), aside_paths.end(), fs::path(call.path)) != aside_paths.end());
        });
        ASSERT_GE(first_drop, 0) << "neither an old copy, the staging folder nor the journal is removed";
        for (const fs::path& folder : in_folder(row.put_into))
            EXPECT_GE(
                find(last_put + 1, first_drop, [&](const Call& call) { return is(call, Op::sync_folder, folder); }), 0)
                << folder << " is not flushed between the last file put in place ("
                << calls[static_cast<std::size_t>(last_put)].other << ") and the removal of "
                << calls[static_cast<std::size_t>(first_drop)].path;
        // Each file put in place or back, by this run or by the interrupted one before it. One put in
        // place by this run is flushed under its name at once, before the next swap: until then its
        // name may lead to free clusters, which the next start would take for a file in place.
        for (const fs::path& target : target_paths) {
            if (!renamed_to.count(target) || !fs::exists(target))
                continue;
            const long put = find(
                0, end, [&](const Call& call) { return call.op == Op::rename && call.other == target; }, true);
            const long next = put < 0 ? first_drop : find(put + 1, end, [](const Call& call) {
                return call.op != Op::sync_folder && call.op != Op::sync_file;
            });
            ASSERT_GE(next, 0) << target;
            EXPECT_GE(find(put + 1, next, [&](const Call& call) { return is(call, Op::sync_file, target); }), 0)
                << target << " is not flushed under its name before " << calls[static_cast<std::size_t>(next)].path;
        }
        // A file that moved to another folder (a staged file put in place, a new file moved back into
        // the staging folder) is flushed under its new name and the folder it left is flushed before
        // the next step: on FAT32 the entry it left names the same clusters until that folder is
        // written, and the next start would rename that name over the file, or remove it, and free
        // them.
        for (long moved = 0; moved < end; ++moved) {
            const Call& moving = calls[static_cast<std::size_t>(moved)];
            const fs::path left = fs::path(moving.path).parent_path();
            if (moving.op != Op::rename || failed.count(moving.index) || left == fs::path(moving.other).parent_path())
                continue;
            const long next = find(moved + 1, end, [](const Call& call) {
                return call.op != Op::sync_folder && call.op != Op::sync_file;
            });
            const std::string counting = next < 0 ? "the end" : calls[static_cast<std::size_t>(next)].path;
            EXPECT_GE(find(moved + 1, next < 0 ? end : next,
                           [&](const Call& call) { return is(call, Op::sync_file, moving.other); }),
                      0)
                << moving.other << " is not flushed under its name before " << counting;
            EXPECT_GE(find(moved + 1, next < 0 ? end : next,
                           [&](const Call& call) { return is(call, Op::sync_folder, left); }),
                      0)
                << left << ", which " << moving.path << " left, is not flushed before " << counting;
        }
        // A swap an earlier run made is flushed as this run finds it, under its name and with the
        // staging folder it left, before this run's first swap: the earlier run may have stopped
        // before its flush, and what this run does next could otherwise reach the disk first.
        const long first_swap =
            find(0, end, [](const Call& call) { return call.op == Op::rename || call.op == Op::link; });
        for (const std::string& target : found_made) {
            const long before = first_swap < 0 ? first_drop : first_swap;
            const fs::path path = p.folder / target;
            const fs::path left = (p.folder / staging / target).parent_path();
            EXPECT_GE(find(0, before, [&](const Call& call) { return is(call, Op::sync_file, path); }), 0)
                << path << ", put in place by the earlier run, is not flushed before this run's first swap";
            EXPECT_GE(find(0, before, [&](const Call& call) { return is(call, Op::sync_folder, left); }), 0)
                << left << ", which " << target << " left in the earlier run, is not flushed before this run's "
                << "first swap";
        }
        // A new file an earlier roll-back moved back, and this run leaves there, may not be on the disk
        // under its staged name: it is flushed under it before the journal that counts on it goes.
        const long journal_gone = find(0, end, [&](const Call& call) { return is(call, Op::remove, journal); });
        for (const fs::path& path : staged_back)
            if (find(0, end, [&](const Call& call) { return call.op == Op::rename && call.path == path; }) < 0)
                EXPECT_GE(find(0, journal_gone < 0 ? end : journal_gone,
                               [&](const Call& call) { return is(call, Op::sync_file, path); }),
                          0)
                    << path << ", moved back by the earlier run, is not flushed under that name before the journal "
                    << "goes";
        // A folder the update makes (or an earlier run made) is on the disk in its parent before a
        // file moves into it.
        EXPECT_EQ(first_made_folder_left_unflushed(calls, {p.folder / "sub"}, failed), "");
        // A name replaced within its folder (through "<name>.part", or by an old copy put back) is
        // flushed under its name and its folder before anything else: until then the entry it came
        // from names the same clusters, and every start removes a stray "<name>.part".
        EXPECT_EQ(fl3test::first_name_left_unflushed(calls,
                                                     [&](const Call& call) {
                                                         return !failed.count(call.index) &&
                                                                fs::path(call.path).parent_path() ==
                                                                    fs::path(call.other).parent_path();
                                                     }),
                  "");
        // What the end of the update removed from the launcher folder (the staging folder, the
        // journal) is flushed before it reports its end, so that no staged name comes back after a
        // power cut to be put in place again over the file that already holds its clusters.
        const long last_removed = find(
            0, end,
            [&](const Call& call) {
                return call.op == Op::remove && !failed.count(call.index) &&
                       (fs::path(call.path) == journal || fs::path(call.path) == staging_path);
            },
            true);
        ASSERT_GE(last_removed, 0);
        EXPECT_GE(find(last_removed + 1, end, [&](const Call& call) { return is(call, Op::sync_folder, p.folder); }), 0)
            << "the removal of " << calls[static_cast<std::size_t>(last_removed)].path
            << " is not flushed before the update ends";
    }
}

// Where the file system refuses a second name, an old file is kept aside by a copy; a roll-back
// renames that copy back into place, so the copy must carry the file's own mode, not one the
// process's file-creation mask narrowed (a program 0755 must not come back 0750).
// A release that brings a folder holding only a new folder: the outer folder holds the inner one's
// name, so it is flushed too, before the file moves into the inner one and before the journal that
// could still carry the update forward goes.
TEST(ReplaceInPlace, a_new_folder_inside_a_new_folder_is_flushed_before_the_journal_goes)
{
    Portable p;
    fl3test::make_archive(
        p.zip, {fl3test::file_entry("fl3launcher", "new program"), fl3test::file_entry("docs/en/read.txt", "read")});
    const fs::path journal = p.folder / sdlfe::own::update_journal_name;
    std::vector<std::string> flushed_before_journal_went;
    std::vector<qxkit::fileops::Call> calls;
    bool journal_gone = false;
    fl3test::FileOpsHookReset reset;
    qxkit::fileops::set_hook([&](const qxkit::fileops::Call& call) {
        calls.push_back(call);
        journal_gone = journal_gone || (call.op == qxkit::fileops::Op::remove && fs::path(call.path) == journal);
        if (call.op == qxkit::fileops::Op::sync_folder && !journal_gone)
            flushed_before_journal_went.push_back(call.path);
        return qxkit::fileops::Act{};
    });
    testing::internal::CaptureStdout();
    const sdlfe::own::UpdateApplied applied = p.run();
    (void)testing::internal::GetCapturedStdout();
    qxkit::fileops::set_hook({});
    ASSERT_TRUE(applied.ok) << applied.message;
    EXPECT_TRUE(journal_gone);
    for (const fs::path& folder : {p.folder / "docs", p.folder / "docs/en"})
        EXPECT_NE(std::find(flushed_before_journal_went.begin(), flushed_before_journal_went.end(), folder.string()),
                  flushed_before_journal_went.end())
            << folder << " was not flushed before the journal went";
    EXPECT_EQ(first_made_folder_left_unflushed(calls, {p.folder / "docs", p.folder / "docs/en"}, {}), "");
}

TEST(ReplaceInPlace, an_old_file_kept_aside_by_a_copy_comes_back_with_its_exact_mode)
{
    ScopedUmask mask(027);
    Portable p;
    fs::permissions(p.folder / "fl3launcher", fs::perms(0755));
    fs::permissions(p.folder / "lib/a.so", fs::perms(0664));
    fl3test::FileOpsHookReset reset;
    qxkit::fileops::set_hook(
        fl3test::with_links(fl3test::HardLinks::refused, refusing({p.folder / ".launcher-update/fl3launcher"})));
    testing::internal::CaptureStdout();
    const sdlfe::own::UpdateApplied applied = p.run();
    (void)testing::internal::GetCapturedStdout();
    qxkit::fileops::set_hook({});
    EXPECT_FALSE(applied.ok);
    EXPECT_EQ(folder_tree(p.folder), p.old_copy) << fl3test::describe(folder_tree(p.folder));
    auto mode_of = [](const fs::path& path) {
        char text[8];
        std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(fs::status(path).permissions()));
        return std::string(text);
    };
    EXPECT_EQ(mode_of(p.folder / "fl3launcher"), "0755");
    EXPECT_EQ(mode_of(p.folder / "lib/a.so"), "0664");
}

// A flush that fails before the first swap stops the update with nothing changed; one that fails
// after the swaps (or after a roll-back) keeps the old copies and the journal, which the next start
// needs should the unflushed names be lost.
TEST(ReplaceInPlace, a_flush_that_fails_never_lets_go_of_what_could_restore_a_file)
{
    using qxkit::fileops::Act;
    using qxkit::fileops::Call;
    using qxkit::fileops::Op;
    const struct {
        const char* label;
        fl3test::HardLinks links;
        Op op;
        const char* path;                 // in the launcher folder; "": the folder itself
        int nth;                          // which flush of that path fails
        std::vector<std::string> refused; // renames refused
        std::string message;
        bool journal_stays;
        std::vector<std::string> held = {}; // files whose removal fails (EBUSY), as a running program's
    } rows[] = {
        {"a staged file",
         fl3test::HardLinks::made,
         Op::sync_file,
         ".launcher-update/lib/a.so",
         1,
         {},
         "The update could not be unpacked (lib/a.so cannot be flushed to disk: Input/output error): nothing was "
         "changed.",
         false},
        {"a staged folder",
         fl3test::HardLinks::made,
         Op::sync_folder,
         ".launcher-update/sub",
         1,
         {},
         "The update could not be unpacked (.launcher-update/sub cannot be flushed to disk: Input/output error): "
         "nothing was changed.",
         false},
        {"the journal's folder",
         fl3test::HardLinks::made,
         Op::sync_folder,
         "",
         1,
         {},
         "The update could not be put in place (its list of files cannot be written: Input/output error): this copy "
         "is as it was.",
         false},
        {"the journal under its name",
         fl3test::HardLinks::made,
         Op::sync_file,
         sdlfe::own::update_journal_name,
         1,
         {},
         "The update could not be put in place (its list of files cannot be written: Input/output error): this copy "
         "is as it was.",
         false},
        {"the launcher folder, holding a new folder's name, before the first swap",
         fl3test::HardLinks::made,
         Op::sync_folder,
         "",
         2,
         {},
         "The update could not be put in place (sub cannot be flushed to disk: Input/output error): this copy is as "
         "it was.",
         false},
        {"an old file's copy under its aside name",
         fl3test::HardLinks::refused,
         Op::sync_file,
         "lib/a.so.update-old",
         1,
         {},
         "The update could not be put in place (lib/a.so could not be moved aside: Input/output error): this copy is "
         "as it was.",
         false},
        {"the folder of an old file's copy",
         fl3test::HardLinks::refused,
         Op::sync_folder,
         "lib",
         1,
         {},
         "The update could not be put in place (lib/a.so could not be moved aside: Input/output error): this copy is "
         "as it was.",
         false},
        {"the launcher folder after the swaps",
         fl3test::HardLinks::made,
         Op::sync_folder,
         "",
         3,
         {},
         "Updated in place: the Ironmark launcher starts again now.",
         true},
        {"a file put in place, under its name",
         fl3test::HardLinks::made,
         Op::sync_file,
         "lib/a.so",
         1,
         {},
         "The update could not be put in place (lib/a.so cannot be flushed to disk: Input/output error): this copy "
         "is as it was.",
         false},
        {"a file put in place, under its name after the swaps",
         fl3test::HardLinks::made,
         Op::sync_file,
         "lib/a.so",
         2,
         {},
         "Updated in place: the Ironmark launcher starts again now.",
         true},
        {"the launcher folder after a roll-back",
         fl3test::HardLinks::made,
         Op::sync_folder,
         "",
         3,
         {".launcher-update/fl3launcher"},
         "The update could not be put in place (fl3launcher could not be put in place: Permission denied), and "
         "lib/a.so, sub/new.txt, sub/portable.txt, fl3launcher could not be put back: the next start tries again.",
         true},
        {"a file put back by a roll-back, under its name",
         fl3test::HardLinks::made,
         Op::sync_file,
         "lib/a.so",
         2,
         {".launcher-update/fl3launcher"},
         "The update could not be put in place (fl3launcher could not be put in place: Permission denied), and "
         "lib/a.so could not be put back: the next start tries again.",
         true},
        {"the staging folder a file left, before the next swap",
         fl3test::HardLinks::made,
         Op::sync_folder,
         ".launcher-update/lib",
         2,
         {},
         "The update could not be put in place (lib/a.so cannot be flushed to disk: Input/output error): this copy "
         "is as it was.",
         false},
        {"the staging folder a file left, after the swaps",
         fl3test::HardLinks::made,
         Op::sync_folder,
         ".launcher-update/lib",
         3,
         {},
         "Updated in place: the Ironmark launcher starts again now.",
         true},
        {"the folder an old file came back to in a roll-back",
         fl3test::HardLinks::made,
         Op::sync_folder,
         "lib",
         1,
         {".launcher-update/fl3launcher"},
         "The update could not be put in place (fl3launcher could not be put in place: Permission denied), and "
         "lib/a.so could not be put back: the next start tries again.",
         true},
        {"a new file moved back into the staging folder, under its name there",
         fl3test::HardLinks::made,
         Op::sync_file,
         ".launcher-update/sub/new.txt",
         2,
         {".launcher-update/fl3launcher"},
         "The update could not be put in place (fl3launcher could not be put in place: Permission denied), and "
         "sub/new.txt could not be put back: the next start tries again.",
         true},
        {"the folder a new file left for the staging folder in a roll-back",
         fl3test::HardLinks::made,
         Op::sync_folder,
         "sub",
         1,
         {".launcher-update/fl3launcher"},
         "The update could not be put in place (fl3launcher could not be put in place: Permission denied), and "
         "sub/portable.txt could not be put back: the next start tries again.",
         true},
        // The journal is gone by then; the files are in place and flushed, so nothing is lost.
        {"the launcher folder after the journal's removal",
         fl3test::HardLinks::made,
         Op::sync_folder,
         "",
         4,
         {},
         "Updated in place: the Ironmark launcher starts again now.",
         false},
        {"the launcher folder after a roll-back's journal removal",
         fl3test::HardLinks::made,
         Op::sync_folder,
         "",
         4,
         {".launcher-update/sub/new.txt"},
         "The update could not be put in place (sub/new.txt could not be put in place: Permission denied): this "
         "copy is as it was.",
         false},
        // Once the journal goes, the left-over list is all that names an old copy still held.
        {"the left-over list under its name",
         fl3test::HardLinks::made,
         Op::sync_file,
         sdlfe::own::leftover_list_name,
         1,
         {},
         "Updated in place: the Ironmark launcher starts again now.",
         true,
         {"lib/a.so.update-old"}},
        {"the left-over list's folder",
         fl3test::HardLinks::made,
         Op::sync_folder,
         "",
         4,
         {},
         "Updated in place: the Ironmark launcher starts again now.",
         true,
         {"lib/a.so.update-old"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Portable p;
        fl3test::FileOpsHookReset reset;
        const fs::path failing = *row.path == '\0' ? p.folder : p.folder / row.path;
        qxkit::fileops::Hook refuse = refusing(p.folder, row.refused);
        std::vector<fs::path> held;
        for (const std::string& name : row.held)
            held.push_back(p.folder / name);
        int seen = 0;
        qxkit::fileops::set_hook(fl3test::with_links(row.links, [&](const Call& call) {
            if (call.op == row.op && fs::path(call.path) == failing && ++seen == row.nth)
                return Act{Act::fail, EIO};
            if (call.op == Op::remove && std::find(held.begin(), held.end(), fs::path(call.path)) != held.end())
                return Act{Act::fail, EBUSY};
            return refuse(call);
        }));
        testing::internal::CaptureStdout();
        const sdlfe::own::UpdateApplied applied = p.run();
        (void)testing::internal::GetCapturedStdout();
        qxkit::fileops::set_hook({});
        expect_update_end(p, applied, row.message, row.journal_stays, row.held);
    }
}

// A look at a file or folder that fails (an I/O error reading its attributes on a failing drive, a
// FUSE program's answer) is no sign that nothing is there: no flush is skipped, no swap made or
// skipped and no old copy let go on it. Before the journal is written the update stops with
// nothing changed; during the swaps it is rolled back with the reason; after them, or in a
// roll-back, the journal and the old copies stay for the next start, which finishes the job.
TEST(ReplaceInPlace, a_state_that_cannot_be_read_is_never_taken_for_nothing_there)
{
    using qxkit::fileops::Act;
    using qxkit::fileops::Call;
    using qxkit::fileops::Op;
    const struct {
        const char* label;
        const char* looked_at;  // in the launcher folder; "": the folder itself
        Op after_op;            // the looks fail from the call of this op on this path on;
        const char* after_path; // nullptr: from the first look on
        bool once;
        std::vector<std::string> refused; // renames refused
        std::string message;
        bool journal_stays;
    } rows[] = {
        {"a file to replace, before the journal",
         "lib/a.so",
         Op::write,
         nullptr,
         true,
         {},
         "The update could not be put in place (lib/a.so cannot be read: Input/output error): this copy is as it "
         "was.",
         false},
        {"a folder a file goes into, before the first swap",
         "lib",
         Op::write,
         nullptr,
         true,
         {},
         "The update could not be put in place (lib cannot be read: Input/output error): this copy is as it was.",
         false},
        {"the launcher folder, from the making of a new folder on",
         "",
         Op::create_folder,
         "sub",
         false,
         {},
         "The update could not be put in place (sub cannot be flushed to disk: Input/output error): this copy is as "
         "it was.",
         false},
        {"the staging folder a file left, right after it moved in",
         ".launcher-update/lib",
         Op::rename,
         ".launcher-update/lib/a.so",
         true,
         {},
         "The update could not be put in place (lib/a.so cannot be flushed to disk: Input/output error): this copy "
         "is as it was.",
         false},
        {"a staged file about to be swapped",
         ".launcher-update/sub/new.txt",
         Op::rename,
         ".launcher-update/lib/a.so",
         true,
         {},
         "The update could not be put in place (sub/new.txt cannot be read: Input/output error): this copy is as it "
         "was.",
         false},
        {"a file put in place, when the swaps are flushed",
         "lib/a.so",
         Op::rename,
         ".launcher-update/fl3launcher",
         false,
         {},
         "Updated in place: the Ironmark launcher starts again now.",
         true},
        {"a staged file, while the staged files are listed",
         ".launcher-update/sub/new.txt",
         Op::write,
         nullptr,
         true,
         {},
         "The update could not be unpacked (sub/new.txt cannot be read: Input/output error): nothing was changed.",
         false},
        {"a new folder, when the swaps are flushed",
         "sub",
         Op::rename,
         ".launcher-update/fl3launcher",
         true,
         {},
         "Updated in place: the Ironmark launcher starts again now.",
         true},
        {"a new file put in place, in a roll-back",
         "sub/new.txt",
         Op::rename,
         ".launcher-update/fl3launcher",
         true,
         {".launcher-update/fl3launcher"},
         "The update could not be put in place (fl3launcher could not be put in place: Permission denied), and "
         "sub/new.txt could not be put back: the next start tries again.",
         true},
        {"an old copy in a roll-back",
         "lib/a.so.update-old",
         Op::rename,
         ".launcher-update/fl3launcher",
         false,
         {".launcher-update/fl3launcher"},
         "The update could not be put in place (fl3launcher could not be put in place: Permission denied), and "
         "lib/a.so could not be put back: the next start tries again.",
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Portable p;
        fl3test::FileOpsHookReset reset;
        const fs::path looked = *row.looked_at == '\0' ? p.folder : p.folder / row.looked_at;
        qxkit::fileops::Hook refuse = refusing(p.folder, row.refused);
        bool failing = row.after_path == nullptr;
        int failed = 0;
        qxkit::fileops::set_hook([&](const Call& call) {
            failing = failing || (call.op == row.after_op && fs::path(call.path) == p.folder / row.after_path);
            return refuse(call);
        });
        qxkit::fileops::set_look_hook([&](const std::string& path) {
            if (!failing || fs::path(path) != looked || (row.once && failed > 0))
                return 0;
            ++failed;
            return EIO;
        });
        testing::internal::CaptureStdout();
        const sdlfe::own::UpdateApplied applied = p.run();
        (void)testing::internal::GetCapturedStdout();
        qxkit::fileops::set_hook({});
        qxkit::fileops::set_look_hook({});
        EXPECT_GT(failed, 0) << "the look never failed";
        expect_update_end(p, applied, row.message, row.journal_stays);
    }
}

// An earlier update could not remove its old lib/a.so and listed it for a later start. A look at
// that name which fails is no sign that it is free: taken for free, the older copy would pass for
// the one this update set aside, and a roll-back would put its bytes in place of lib/a.so's.
TEST(ReplaceInPlace, no_name_for_an_old_copy_is_chosen_on_a_look_that_failed)
{
    Portable p;
    fl3test::FileOpsHookReset reset;
    const fs::path older = p.folder / "lib/a.so.update-old";
    fl3test::write_file(older, "older a");
    fl3test::write_file(p.folder / sdlfe::own::leftover_list_name, "lib/a.so.update-old\n");
    bool looked = false;
    qxkit::fileops::set_look_hook([&](const std::string& path) {
        const bool fails = !looked && fs::path(path) == older;
        looked = looked || fails;
        return fails ? EIO : 0;
    });
    qxkit::fileops::set_hook(refusing({p.folder / ".launcher-update/fl3launcher"}));
    testing::internal::CaptureStdout();
    const sdlfe::own::UpdateApplied applied = p.run();
    (void)testing::internal::GetCapturedStdout();
    qxkit::fileops::set_hook({});
    qxkit::fileops::set_look_hook({});
    EXPECT_TRUE(looked);
    EXPECT_EQ(applied.message, "The update could not be put in place (lib/a.so.update-old cannot be read: "
                               "Input/output error): this copy is as it was.");
    FolderTree expected = p.old_copy;
    expected["lib/a.so.update-old"] = "file:older a";
    expected[sdlfe::own::leftover_list_name] = "file:lib/a.so.update-old\n";
    EXPECT_EQ(folder_tree(p.folder), expected) << fl3test::describe(folder_tree(p.folder));
}

// A swap that a stopped run made is flushed as the next start finds it; a flush that fails there
// rolls the update back as a failure during the swaps does: the old launcher, no journal, and no
// folder the update made.
TEST(ReplaceInPlace, a_resumed_update_whose_swap_found_made_cannot_be_flushed_is_rolled_back)
{
    using qxkit::fileops::Act;
    using qxkit::fileops::Call;
    using qxkit::fileops::Op;
    Portable p;
    fl3test::FileOpsHookReset reset;
    // A whole run shows which call the rename of sub/new.txt into place is; the run stopped right
    // after it is made again.
    int rename_at = 0;
    qxkit::fileops::set_hook([&](const Call& call) {
        if (call.op == Op::rename && fs::path(call.other) == p.folder / "sub/new.txt")
            rename_at = call.index;
        return Act{};
    });
    testing::internal::CaptureStdout();
    ASSERT_TRUE(p.run().ok);
    qxkit::fileops::set_hook({});
    p.prepare();
    ASSERT_GT(rename_at, 0);
    ASSERT_EQ(fl3test::run_stopped_at(rename_at + 1, [&] { return p.run().ok; }), fl3test::ChildEnd::stopped);
    ASSERT_TRUE(fs::exists(p.folder / "sub/new.txt"));

    bool failed = false; // the roll-back's own flush of the old lib/a.so goes through
    qxkit::fileops::set_hook([&](const Call& call) {
        const bool fails = !failed && call.op == Op::sync_file && fs::path(call.path) == p.folder / "lib/a.so";
        failed = failed || fails;
        return fails ? Act{Act::fail, EIO} : Act{};
    });
    EXPECT_TRUE(sdlfe::own::finish_interrupted_update(p.folder.string()));
    const std::string log = testing::internal::GetCapturedStdout();
    qxkit::fileops::set_hook({});
    EXPECT_NE(log.find("update: an interrupted update undone: lib/a.so cannot be flushed to disk: Input/output error"),
              std::string::npos)
        << log;
    EXPECT_FALSE(fs::exists(p.folder / sdlfe::own::update_journal_name));
    EXPECT_EQ(folder_tree(p.folder), p.old_copy) << fl3test::describe(folder_tree(p.folder));
}
