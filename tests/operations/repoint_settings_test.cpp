// The launcher's re-pointing of a game's settings when its "install" folder moved to a new copy: it
// answers whether every settings file now names the new folder, since the older copy may go only then.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "operations/launcher_fixture.h"
#include "platform/file_ops.h"
#include "support/file_tree.h"
#include "support/folder_tree.h"

namespace fs = std::filesystem;
using qxkit::fileops::Act;
using qxkit::fileops::Call;
using qxkit::fileops::Op;

namespace {

class RepointSettings : public fl3test::LauncherTest {
protected:
    void SetUp() override
    {
        options.write_dir = (dir / "write").string();
        options.jf_write_dir = (dir / "jf-write").string();
        for (const fs::path& file : {main_settings, expansion_settings})
            fl3test::write_file(file, "install=/old/install\n");
    }

    fs::path main_settings = dir / "write/fl3.cfg";
    fs::path expansion_settings = dir / "jf-write/fl3.cfg";
};

} // namespace

// The expansion reads both the main game's settings and its own: one that cannot be rewritten is
// the answer, though the other is re-pointed all the same.
TEST_F(RepointSettings, answers_false_when_any_settings_file_cannot_be_rewritten)
{
    sdlfe::Launcher& built = make();
    fl3test::FileOpsHookReset reset;
    qxkit::fileops::set_hook([&](const Call& call) {
        const bool fails = call.op == Op::rename && fs::path(call.other) == main_settings;
        return fails ? Act{Act::fail, EIO} : Act{};
    });
    EXPECT_FALSE(built.repoint(1)("/old/install", "/new/install"));
    EXPECT_EQ(fl3test::read_file(main_settings), "install=/old/install\n");
    EXPECT_EQ(fl3test::read_file(expansion_settings), "install=/new/install\n");

    qxkit::fileops::set_hook({});
    EXPECT_TRUE(built.repoint(0)("/old/install", "/new/install"));
    EXPECT_EQ(fl3test::read_file(main_settings), "install=/new/install\n");
}
