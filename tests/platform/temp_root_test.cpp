/*
 * Checks private_temp_root, which makes or reuses a folder named fl3- plus the user id under
 * TMPDIR with mode 0700. It tightens the folder again after it was opened up, and it refuses a
 * symbolic link in its place, leaving the output folder empty.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/temp_root.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(TempRoot, is_made_private_and_refuses_what_another_could_plant)
{
    fl3test::TempDir dir;
    // Points TMPDIR at the test's own folder so the root is made there; the final 1 overwrites any
    // existing value.
    setenv("TMPDIR", dir.str().c_str(), 1);
    const fs::path expected = dir / ("fl3-" + std::to_string(getuid()));

    std::string folder, reason;
    ASSERT_TRUE(qxkit::private_temp_root(folder, reason)) << reason;
    EXPECT_EQ(folder, expected.generic_string());
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A folder opened up to others is closed again.
    chmod(folder.c_str(), 0777);
    ASSERT_TRUE(qxkit::private_temp_root(folder, reason)) << reason;
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A link in its place is refused, not followed.
    fs::remove(expected);
    fs::create_directory(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", expected);
    EXPECT_FALSE(qxkit::private_temp_root(folder, reason));
    EXPECT_NE(reason.find("is not a folder of this user's own"), std::string::npos) << reason;
    EXPECT_TRUE(folder.empty());
    unsetenv("TMPDIR");
}
