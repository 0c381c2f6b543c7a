/*
 * These tests check start-up clean-up against real files in temporary folders.
 * remove_old_downloads empties a download folder of plain files more than an hour old, and removes
 * the folder once it is empty. remove_replaced_files deletes the "*.update-old" copies listed in
 * .launcher-update-old.txt and keeps listed only the ones that stay. clean_update_leftovers runs
 * both for a portable copy, also dropping a staging folder only when it carries its marker. When
 * the journal of an unfinished update cannot be read, clean_update_leftovers keeps every listed
 * old copy and the staging folder. Most checks read the launcher's output from captured stdout.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/file_ops.h"
#include "selfupdate/launcher_folder.h"
#include "selfupdate/replace_in_place.h"
#include "selfupdate/startup_cleanup.h"
#include "support/file_tree.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Setting the modification time into the past lets the one-hour rule be tested without waiting;
// the tests never create the folders themselves, so write_file must make missing parents.
void write_aged(const fs::path& file, std::chrono::minutes age)
{
    fl3test::write_file(file, "bytes");
    fs::last_write_time(file, fs::file_time_type::clock::now() - age);
}

// The default passes no marker, the case of the update and games folders; the originals test
// passes one.
std::string captured_clean(const std::string& folder, const std::string& marker = std::string())
{
    testing::internal::CaptureStdout();
    sdlfe::own::remove_old_downloads(folder, marker);
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(OldDownloads, files_older_than_an_hour_go_and_an_emptied_folder_goes_with_them)
{
    fl3test::TempDir dir;
    const fs::path folder = dir / "FL3-Vidarod-update";
    // 61 and 59 minutes lie on either side of the one-hour limit, so only old.zip is removed.
    write_aged(folder / "old.zip", 61min);
    write_aged(folder / "new.zip", 59min);
    EXPECT_EQ(captured_clean(folder.string()),
              "fl3: launcher: the old download " + (folder / "old.zip").string() + " removed\n");
    EXPECT_FALSE(fs::exists(folder / "old.zip"));
    EXPECT_TRUE(fs::exists(folder / "new.zip"));

    // Aging new.zip to 120 minutes makes it the last file to go, which empties the folder, so the
    // folder goes too.
    write_aged(folder / "new.zip", 120min);
    captured_clean(folder.string());
    EXPECT_FALSE(fs::exists(folder));
    // After the folder is gone, a third run finds nothing and prints nothing.
    EXPECT_EQ(captured_clean(folder.string()), "") << "a missing folder is nothing to do";
}

TEST(OldDownloads, sub_folders_and_links_are_never_touched)
{
    fl3test::TempDir dir;
    const fs::path folder = dir / "FL3-Vidarod-games";
    write_aged(folder / "sub" / "deep.zip", 600min);
    write_aged(dir / "outside.txt", 600min);
    // The link points at a file ten hours old, yet neither the link nor its target is removed.
    fs::create_symlink(dir / "outside.txt", folder / "link.zip");
    // Aging the sub-folder itself shows that an old folder entry is skipped too, not only the file
    // inside it.
    fs::last_write_time(folder / "sub", fs::file_time_type::clock::now() - 600min);
    EXPECT_EQ(captured_clean(folder.string()), "");
    EXPECT_TRUE(fs::exists(folder / "sub" / "deep.zip"));
    EXPECT_TRUE(fs::is_symlink(folder / "link.zip"));
    EXPECT_TRUE(fs::exists(dir / "outside.txt"));

    // A download folder that is itself a link is not cleaned through it.
    write_aged(dir / "elsewhere" / "old.zip", 600min);
    // The update folder name is itself a link to a folder holding an old file; cleaning by that
    // name must leave the file there.
    fs::create_directory_symlink(dir / "elsewhere", dir / "FL3-Vidarod-update");
    EXPECT_EQ(captured_clean((dir / "FL3-Vidarod-update").string()), "");
    EXPECT_TRUE(fs::exists(dir / "elsewhere" / "old.zip"));
}

TEST(OldDownloads, a_folder_of_another_user_is_left_alone)
{
    // Changing a folder's owner needs root, so the test is skipped otherwise.
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a folder to another user";
    fl3test::TempDir dir;
    const fs::path folder = dir / "FL3-Vidarod-games";
    write_aged(folder / "old.zip", 600min);
    // The folder is handed to a different uid and group, and the clean-up then leaves its
    // ten-hour-old file alone.
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_EQ(captured_clean(folder.string()), "");
    EXPECT_TRUE(fs::exists(folder / "old.zip"));
}

TEST(OldDownloads, the_originals_folder_is_cleaned_only_with_its_marker)
{
    fl3test::TempDir dir;
    const fs::path folder = dir / "FL3-Vidarod-originals";
    const std::string marker = "rebuild-original-download.txt";
    write_aged(folder / "disc.iso", 600min);
    // Without the marker file, even a ten-hour-old file stays.
    captured_clean(folder.string(), marker);
    EXPECT_TRUE(fs::exists(folder / "disc.iso")) << "not the launcher's folder";

    // The marker itself is only a minute old, yet once the old file is removed the marker and
    // folder go with it.
    write_aged(folder / marker, 1min);
    EXPECT_NE(captured_clean(folder.string(), marker).find("disc.iso removed"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder)) << "the marker goes with the last file";
}

TEST(ReplacedFiles, only_moved_aside_files_inside_the_launcher_folder_are_removed)
{
    fl3test::TempDir dir;
    const fs::path launcher = dir / "launcher";
    // The list mixes valid entries with rejected ones: CRLF endings and a blank line, a "./" step
    // inside a path, an escape through "..", an absolute path, a name without the suffix, a
    // folder, and a file that does not exist. Only the first and third entries count, which gives
    // the 2.
    fl3test::write_file(launcher / "fl3launcher.exe.update-old", "old");
    fl3test::write_file(launcher / "sub" / "lib.dll.update-old1", "old");
    fl3test::write_file(dir / "outside.update-old", "not ours");
    fl3test::write_file(launcher / "keep.dll", "in use");
    fs::create_directory(launcher / "folder.update-old");
    fl3test::write_file(launcher / ".launcher-update-old.txt",
                        "fl3launcher.exe.update-old\r\n\r\nsub/./lib.dll.update-old1\n../outside.update-old\n"
                        "/etc/passwd.update-old\nkeep.dll\nfolder.update-old\nmissing.update-old\n");
    EXPECT_EQ(sdlfe::own::remove_replaced_files(launcher.string()), 2u);
    EXPECT_FALSE(fs::exists(launcher / "fl3launcher.exe.update-old"));
    EXPECT_FALSE(fs::exists(launcher / "sub" / "lib.dll.update-old1"));
    EXPECT_TRUE(fs::exists(dir / "outside.update-old"));
    EXPECT_TRUE(fs::exists(launcher / "keep.dll"));
    EXPECT_TRUE(fs::exists(launcher / "folder.update-old"));
    // The missing entry is not kept either, so with nothing left to list, the list file itself is
    // removed.
    EXPECT_FALSE(fs::exists(launcher / ".launcher-update-old.txt")) << "nothing was kept";
}

TEST(ReplacedFiles, a_file_that_cannot_be_removed_stays_listed)
{
    fl3test::TempDir dir;
    const fs::path launcher = dir / "launcher";
    fl3test::write_file(launcher / "held" / "a.dll.update-old", "old");
    fl3test::write_file(launcher / "b.dll.update-old", "old");
    fl3test::write_file(launcher / ".launcher-update-old.txt", "held/a.dll.update-old\nb.dll.update-old\n");
    // Without write permission on "held", an ordinary user cannot unlink a.dll.update-old inside
    // it, while b.dll.update-old can still go.
    fs::permissions(launcher / "held", fs::perms::owner_read | fs::perms::owner_exec);
    // Root ignores folder permissions, so the removal runs as an ordinary user, and its count
    // comes back as text.
    EXPECT_EQ(fl3test::as_unprivileged(
                  dir.path(), [&] { return std::to_string(sdlfe::own::remove_replaced_files(launcher.string())); }),
              "1");
    // Write permission is restored so the entry can be read back and the temporary folder can be
    // deleted.
    fs::permissions(launcher / "held", fs::perms::owner_all);
    // The list is rewritten to hold just the entry that could not be removed.
    EXPECT_EQ(fl3test::read_file(launcher / ".launcher-update-old.txt"), "held/a.dll.update-old\n");
}

TEST(LauncherFolder, an_uninstaller_beside_the_program_marks_a_setup_install)
{
    fl3test::TempDir dir;
    // An empty folder path counts as not lacking an uninstaller, while a missing folder or one
    // without any unins file lacks one.
    EXPECT_FALSE(sdlfe::own::lacks_uninstaller(""));
    EXPECT_TRUE(sdlfe::own::lacks_uninstaller((dir / "missing").string()));
    EXPECT_TRUE(sdlfe::own::lacks_uninstaller(dir.str()));
    fl3test::write_file(dir / "uninstall.dat", "");
    EXPECT_TRUE(sdlfe::own::lacks_uninstaller(dir.str()));
    // Names starting with "unins" and ending in ".exe" count in either case; uninstall.dat does
    // not.
    for (const char* name : {"unins000.exe", "UNINS000.EXE", "unins.exe"}) {
        fl3test::write_file(dir / name, "");
        EXPECT_FALSE(sdlfe::own::lacks_uninstaller(dir.str())) << name;
        fs::remove(dir / name);
    }
    EXPECT_TRUE(sdlfe::own::ends_with_nocase("Update.ZIP", ".zip"));
    // A text shorter than the suffix never matches.
    EXPECT_FALSE(sdlfe::own::ends_with_nocase("zip", ".zip"));
}

TEST(ReplacedFiles, a_portable_copy_also_loses_its_marked_staging_folder)
{
    fl3test::TempDir dir;
    const fs::path launcher = dir / "launcher";
    // The .rebuild-staging file marks .launcher-update as the launcher's own staging folder;
    // without it the folder is kept, as checked below.
    fl3test::write_file(launcher / ".launcher-update" / ".rebuild-staging", "");
    fl3test::write_file(launcher / ".launcher-update" / "fl3launcher.exe", "new");
    fl3test::write_file(launcher / "a.dll.update-old", "old");
    fl3test::write_file(launcher / ".launcher-update-old.txt", "a.dll.update-old\n");
    fl3test::ScopedEnv portable("FL3_UPDATE_PORTABLE", launcher.string());
    // The download folders of this run lie in a temporary folder of the test's own.
    const char* outer = std::getenv("TMPDIR");
    const std::string outer_tmpdir = outer != nullptr ? outer : "";
    setenv("TMPDIR", dir.str().c_str(), 1);
    testing::internal::CaptureStdout();
    sdlfe::own::clean_update_leftovers();
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "fl3: launcher: update: 1 files the last update replaced, removed\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(launcher / ".launcher-update"));
    EXPECT_FALSE(fs::exists(launcher / "a.dll.update-old"));

    // A folder of that name without the marker is not the launcher's.
    fl3test::write_file(launcher / ".launcher-update" / "mine.txt", "the player's");
    // A staging folder without its marker belongs to the player and keeps its file.
    sdlfe::own::clean_update_leftovers();
    EXPECT_TRUE(fs::exists(launcher / ".launcher-update" / "mine.txt"));
    if (outer != nullptr)
        setenv("TMPDIR", outer_tmpdir.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// The journal of an update still being put in place names the old copies and the staged files a
// later start needs to finish or undo it. One that is there but cannot be read (a read error, a
// file it may not open, a look at it that fails) is no sign that none is: the start-up clean-up
// keeps every listed old copy listed and the staging folder too.
TEST(ReplacedFiles, a_journal_that_cannot_be_read_keeps_everything_it_may_name)
{
    // The journal is made unreadable in three ways: a folder stands at its path, the file has no
    // read permission, or looking at it fails.
    enum class Unreadable { a_folder, not_opened, unknown_state };
    const struct {
        const char* label;
        Unreadable how;
    } rows[] = {
        {"a journal that cannot be read", Unreadable::a_folder},
        {"a journal that cannot be opened", Unreadable::not_opened},
        {"a journal whose state cannot be read", Unreadable::unknown_state},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        fl3test::TempDir dir;
        const fs::path launcher = dir / "launcher";
        // The journal takes its name from the library's own constant, so the test follows any
        // change to that name.
        const fs::path journal = launcher / sdlfe::own::update_journal_name;
        // Staging files, a replaced file, an old copy and its list are all present, so any step
        // that ignored the journal would remove something checked below.
        fl3test::write_file(launcher / ".launcher-update" / ".rebuild-staging", "");
        fl3test::write_file(launcher / ".launcher-update" / "a.dll", "new");
        fl3test::write_file(launcher / "a.dll", "new");
        fl3test::write_file(launcher / "a.dll.update-old", "old");
        fl3test::write_file(launcher / ".launcher-update-old.txt", "a.dll.update-old\n");
        if (row.how == Unreadable::a_folder)
            fs::create_directories(journal);
        else
            fl3test::write_file(journal, "a.dll\na.dll.update-old\n");
        fl3test::ScopedEnv portable("FL3_UPDATE_PORTABLE", launcher.string());
        fl3test::ScopedTmpdir tmp(dir.str());
        // The reset puts the look hook back when the row ends, so a later row or test does not see
        // it.
        fl3test::FileOpsHookReset reset;
        // The hook fails only the look at the journal, with EIO, and only in the unknown-state
        // row; every other path looks as usual.
        qxkit::fileops::set_look_hook([&](const std::string& path) {
            return row.how == Unreadable::unknown_state && fs::path(path) == journal ? EIO : 0;
        });
        auto clean = [] {
            testing::internal::CaptureStdout();
            sdlfe::own::clean_update_leftovers();
            return testing::internal::GetCapturedStdout();
        };
        std::string log;
        if (row.how == Unreadable::not_opened) {
            // No read right binds only an ordinary user.
            fs::permissions(journal, fs::perms::none);
            log = fl3test::as_unprivileged(dir.path(), clean);
        } else {
            log = clean();
        }
        EXPECT_NE(log.find("update: the journal of an earlier update cannot be read"), std::string::npos) << log;
        // The old copy, its list and the staged file all survive, whichever way the journal
        // failed.
        EXPECT_EQ(fl3test::read_file(launcher / "a.dll.update-old"), "old");
        EXPECT_EQ(fl3test::read_file(launcher / ".launcher-update-old.txt"), "a.dll.update-old\n");
        EXPECT_EQ(fl3test::read_file(launcher / ".launcher-update" / "a.dll"), "new");
    }
}
