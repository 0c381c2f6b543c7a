/*
 * Checks where temporary_folder puts download folders: under the temporary directory set by
 * ScopedTmpdir it makes a root named "fl3-" plus the user id, closed to other users, and it
 * refuses a root that is a symbolic link planted there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "games/download_folders.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(DownloadFolders, lie_inside_the_private_temporary_root)
{
    fl3test::TempDir dir;
    fl3test::ScopedTmpdir tmp(dir.str());
    std::string folder;
    std::string reason;
    ASSERT_TRUE(sdlfe::games::temporary_folder(sdlfe::games::games_download_folder_name, folder, reason)) << reason;
    // For user id 1000 the root is the temporary directory plus "/fl3-1000".
    const std::string root = dir.str() + "/fl3-" + std::to_string(getuid());
    EXPECT_EQ(folder, root + "/FL3-Vidarod-games");
    struct stat info {};
    ASSERT_EQ(lstat(root.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u) << "closed to other users";
}

TEST(DownloadFolders, refuse_a_root_that_is_not_this_users_folder)
{
    fl3test::TempDir dir;
    fl3test::ScopedTmpdir tmp(dir.str());
    fs::create_directories(dir / "planted");
    // A link to another folder takes the root's name, so the root is not this user's own folder.
    fs::create_directory_symlink(dir / "planted", dir / ("fl3-" + std::to_string(getuid())));
    // The folder starts non-empty so the test shows that a refusal clears it.
    std::string folder = "x";
    std::string reason;
    EXPECT_FALSE(sdlfe::games::temporary_folder(sdlfe::games::originals_download_folder_name, folder, reason));
    EXPECT_EQ(folder, "");
    EXPECT_FALSE(reason.empty());
}
