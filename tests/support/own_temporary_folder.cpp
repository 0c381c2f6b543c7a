// Gives every test process a temporary folder of its own inside the one it was started with, and
// removes it when the process ends. The code under test makes its private folder ("fl3-<uid>") in
// the temporary folder and keeps it, as the launcher does; without this, tests would leave that
// folder behind in the machine's temporary folder, which no single test may remove while others
// that run at the same time use it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

class OwnTemporaryFolder : public testing::Environment {
public:
    void SetUp() override
    {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "fl3run-XXXXXX").string();
        if (ec || mkdtemp(pattern.data()) == nullptr)
            return; // the tests then use the temporary folder they were given
        // Open to all, as a system's temporary folder is: some tests run parts as another user.
        chmod(pattern.c_str(), 01777);
        folder = pattern;
        if (const char* given = std::getenv("TMPDIR"))
            earlier = given;
        setenv("TMPDIR", folder.c_str(), 1);
    }

    void TearDown() override
    {
        if (folder.empty())
            return;
        if (earlier)
            setenv("TMPDIR", earlier->c_str(), 1);
        else
            unsetenv("TMPDIR");
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

private:
    std::string folder;
    std::optional<std::string> earlier;
};

[[maybe_unused]] testing::Environment* const own_temporary_folder =
    testing::AddGlobalTestEnvironment(new OwnTemporaryFolder);

} // namespace
