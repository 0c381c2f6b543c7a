// The data move as a black box: a hidden run with FL3_LAUNCHER_MOVE_TO moves the player's data
// folder, and FL3_LAUNCHER_MOVE_OLD=remove then removes the old copy; only the log stays behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "datafolder/data_folder.h"
#include "support/launcher_sandbox.h"
#include "support/lines_in_order.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Lists every file and folder under folder, recursively, as a relative path with '/' separators.
// Folders count too, so an emptied "pilots" folder left behind would show up.
std::set<std::string> names_in(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).generic_string());
    return names;
}

} // namespace

TEST(DataMoveRun, moves_the_data_folder_and_removes_the_old_copy)
{
    fl3test::LauncherSandbox box;
    const fs::path usual = box.root() / "usual";
    fl3test::write_file(usual / "save.sav", "a save");
    fl3test::write_file(usual / "pilots/ace.dat", "a pilot");
    const fs::path target = box.root() / "elsewhere";
    // The usual folder is redirected into the sandbox; the log lands there, and after the move so
    // does the pointer.
    box.env["FL3_USUAL_FOLDER"] = usual.string();
    box.env["FL3_LAUNCHER_MOVE_TO"] = target.string();
    box.env["FL3_LAUNCHER_MOVE_OLD"] = "remove";
    box.env["FL3_LAUNCHER_FRAMES_HOLD"] = "checks";
    const fl3test::Ran ran = box.run({"--hidden"});
    ASSERT_FALSE(ran.timed_out);
    ASSERT_EQ(ran.exit_code, 0) << ran.err;

    const std::string log = fl3test::read_file(usual / "fl3launcher.log");
    // first_line_out_of_order gives an empty string when these lines appear in the log in this
    // order: the move's confirmation and work, then the removal's confirmation and work.
    EXPECT_EQ(fl3test::first_line_out_of_order(
                  log, {"fl3: launcher: screen confirm: MOVE, BACK\n", "fl3: launcher: work: MOVING YOUR DATA\n",
                        "fl3: launcher: Your data is now in " + target.string() + ".\n",
                        "fl3: launcher: screen confirm: REMOVE THE OLD COPY, KEEP IT\n",
                        "fl3: launcher: work: REMOVING THE OLD COPY\n", "fl3: launcher: The old copy is removed.\n"}),
              "")
        << log;
    // The files arrive intact under the target, with the folder marker beside them.
    EXPECT_EQ(fl3test::read_file(target / "save.sav"), "a save");
    EXPECT_EQ(fl3test::read_file(target / "pilots/ace.dat"), "a pilot");
    EXPECT_TRUE(fs::exists(target / qxkit::data_folder::marker_name));
    // Only the log and the pointer remain in the usual folder, and the pointer names the new
    // folder.
    EXPECT_EQ(names_in(usual), (std::set<std::string>{"fl3launcher.log", qxkit::data_folder::pointer_name}));
    EXPECT_NE(fl3test::read_file(usual / qxkit::data_folder::pointer_name).find(target.string()), std::string::npos);
}
