#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "games/download_folders.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Points the temporary folder at a test's own folder and puts the earlier value back.
class TemporaryFolderAt {
public:
    explicit TemporaryFolderAt(const fs::path& folder)
    {
        if (const char* value = std::getenv("TMPDIR"))
            earlier = value;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderAt()
    {
        if (earlier)
            setenv("TMPDIR", earlier->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> earlier;
};

} // namespace

TEST(DownloadFolders, lie_inside_the_private_temporary_root)
{
    fl3test::TempDir dir;
    TemporaryFolderAt tmp(dir.path());
    std::string folder;
    std::string reason;
    ASSERT_TRUE(sdlfe::games::temporary_folder(sdlfe::games::games_download_folder_name, folder, reason)) << reason;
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
    TemporaryFolderAt tmp(dir.path());
    fs::create_directories(dir / "planted");
    fs::create_directory_symlink(dir / "planted", dir / ("fl3-" + std::to_string(getuid())));
    std::string folder = "x";
    std::string reason;
    EXPECT_FALSE(sdlfe::games::temporary_folder(sdlfe::games::originals_download_folder_name, folder, reason));
    EXPECT_EQ(folder, "");
    EXPECT_FALSE(reason.empty());
}
