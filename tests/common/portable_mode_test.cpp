/*
 * Tests detect_portable_mode, which looks for portable.txt beside the program and, when that is a
 * regular file, tries to use program/user-data as the user folder. It also tests portable_report,
 * which turns a refused request into a message naming the folder used instead. requested depends
 * only on the marker file, while active also needs user-data to be a real, writable folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "common/portable_mode.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;

TEST(PortableMode, is_requested_only_by_a_real_file_and_active_only_with_a_writable_real_folder)
{
    fl3test::TempDir dir;
    const std::string program = dir.str();
    EXPECT_FALSE(sdlfe::detect_portable_mode("").requested);
    EXPECT_FALSE(sdlfe::detect_portable_mode(program).requested);

    // A folder and a symlink named portable.txt are each refused, even when the link leads to a
    // regular file.
    fs::create_directory(dir / "portable.txt");
    EXPECT_FALSE(sdlfe::detect_portable_mode(program).requested) << "a folder does not ask for it";
    fs::remove(dir / "portable.txt");
    fl3test::write_file(dir / "elsewhere.txt", "");
    fs::create_symlink(dir / "elsewhere.txt", dir / "portable.txt");
    EXPECT_FALSE(sdlfe::detect_portable_mode(program).requested) << "a link does not ask for it";
    fs::remove(dir / "portable.txt");

    fl3test::write_file(dir / "portable.txt", "");
    sdlfe::PortableMode mode = sdlfe::detect_portable_mode(program);
    EXPECT_TRUE(mode.requested);
    EXPECT_TRUE(mode.active);
    EXPECT_EQ(mode.user_data, program + "/user-data");
    EXPECT_EQ(mode.problem, "");
    EXPECT_TRUE(fs::is_directory(dir / "user-data"));
    // user-data is created when missing and is left empty afterwards.
    EXPECT_EQ(fs::directory_iterator(dir / "user-data"), fs::directory_iterator()) << "the probe is gone";
}

TEST(PortableMode, a_linked_or_unwritable_user_data_folder_is_explained)
{
    fl3test::TempDir dir;
    const std::string program = dir.str();
    fl3test::write_file(dir / "portable.txt", "");
    fs::create_directory(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "user-data");
    sdlfe::PortableMode linked = sdlfe::detect_portable_mode(program);
    EXPECT_TRUE(linked.requested);
    EXPECT_FALSE(linked.active);
    EXPECT_EQ(linked.user_data, "");
    EXPECT_EQ(linked.problem, program + "/user-data is a link, not a folder");
    // The report has the form "portable.txt is here, but <problem>: <who>'s files are kept in
    // <folder> instead.". An empty folder text becomes "the usual user folder", and a mode that
    // was never requested gives no report.
    EXPECT_EQ(sdlfe::portable_report(linked, "the launcher", "/home/p/data"),
              "portable.txt is here, but " + program +
                  "/user-data is a link, not a folder: the launcher's files are kept in /home/p/data instead.");

    fs::remove(dir / "user-data");
    // A plain file where user-data should be is reported with the same message as an unwritable
    // program folder.
    fl3test::write_file(dir / "user-data", "a file in the way");
    sdlfe::PortableMode blocked = sdlfe::detect_portable_mode(program);
    EXPECT_FALSE(blocked.active);
    EXPECT_EQ(blocked.problem, "this folder can't be written");
    EXPECT_EQ(sdlfe::portable_report(blocked, "the launcher", ""),
              "portable.txt is here, but this folder can't be written: the launcher's files are kept in the usual "
              "user folder instead.");

    EXPECT_EQ(sdlfe::portable_report(sdlfe::PortableMode(), "the launcher", "/x"), "");
}

TEST(PortableMode, a_read_only_program_folder_cannot_be_portable)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "portable.txt", "");
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const std::string seen = fl3test::as_unprivileged(dir.path(), [&] {
        sdlfe::PortableMode mode = sdlfe::detect_portable_mode(dir.str());
        return std::string(mode.requested ? "requested" : "not requested") +
               (mode.active ? ", active: " : ", not active: ") + mode.problem;
    });
    // Write permission is restored before the check so that the temporary folder can be emptied
    // and removed.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(seen, "requested, not active: this folder can't be written");
}
