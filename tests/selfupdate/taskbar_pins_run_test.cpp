// A launcher that its Setup registered re-points, at its start, a pin left on a launcher that is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "selfupdate/install_scope.h"
#include "support/launcher_sandbox.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(TaskbarPinsRun, a_registered_launcher_re_points_a_pin_to_a_launcher_that_is_gone)
{
    fl3test::LauncherSandbox box;
    const fs::path program = box.own_program_copy();
    const fs::path pins = box.root() / "pins";
    const std::string gone = (box.root() / "old" / "fl3launcher").string();
    fl3test::write_file(pins / "ironmark.desktop", "[Desktop Entry]\nType=Application\nExec=" + gone + "\n");
    fl3test::write_file(box.root() / "registry/HKEY_CURRENT_USER/Software/Microsoft/Windows/CurrentVersion/Uninstall" /
                            (std::string("{") + sdlfe::own::builtin_setup_app_id + "}_is1") / "values.txt",
                        "InstallLocation=" + program.string() + "\n");
    box.env["FL3_REGISTRY_DIR"] = (box.root() / "registry").string();
    box.env["FL3_PINS_DIR"] = pins.string();
    // The registry tree names the copy's folder as the install location of the built-in Setup's
    // uninstall entry, which makes this copy a launcher that its Setup registered;
    // FL3_REGISTRY_DIR points the registry lookups at that tree.
    box.env["FL3_LAUNCHER_FRAMES"] = "1";
    const fs::path write_dir = box.root() / "wd";
    fl3test::Ran ran = box.run({"--write-dir", write_dir.string(), "--hidden"});
    EXPECT_EQ(ran.exit_code, 0) << ran.err;
    const std::string self = (program / "fl3launcher").string();
    // The pin's Exec now names the copy's own program, and a Path line with the copy's folder is
    // added at the end of the section.
    EXPECT_EQ(fl3test::read_file(pins / "ironmark.desktop"),
              "[Desktop Entry]\nType=Application\nExec=" + self + "\nPath=" + program.string() + "\n");
    // The line is looked for in the log file and on standard output together, so the check holds
    // whichever of the two carries it.
    const std::string log = fl3test::read_file(write_dir / "fl3launcher.log") + ran.out;
    EXPECT_NE(log.find("fl3: launcher: taskbar pin ironmark.desktop now goes to this launcher (it went to " + gone +
                       ", which is gone)\n"),
              std::string::npos)
        << log;
}
