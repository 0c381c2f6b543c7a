/*
 * Tests for re-pointing taskbar pins: repoint_taskbar_pins rewrites the pins in a folder whose
 * Exec names a launcher that no longer exists so they name this launcher, and it answers how many
 * it changed. taskbar_pins_folder finds the pins folder from the environment, and drive_kind
 * judges the kind of drive that a path lies on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "selfupdate/desktop_entry.h"
#include "selfupdate/taskbar_pins.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using fl3test::read_file;
using fl3test::write_file;

namespace {

// Each pin has a comment line, a main section and a second section with its own Exec line, so the
// tests show that only the main section's Exec and Icon are rewritten and the rest stays byte for
// byte.
std::string pin_text(const std::string& exec, const std::string& icon)
{
    return "# pinned\n[Desktop Entry]\nType=Application\nName=Ironmark\nExec=" + exec + "\nIcon=" + icon +
           "\n\n[Desktop Action new]\nExec=other\n";
}

} // namespace

TEST(TaskbarPins, a_pin_to_a_launcher_that_is_gone_goes_to_this_launcher_and_others_stay)
{
    fl3test::TempDir dir;
    const fs::path pins = dir / "pins";
    const std::string self = dir.str() + "/new place/fl3launcher";
    const std::string gone = dir.str() + "/old/fl3launcher";
    write_file(dir / "there/fl3launcher", "a launcher that is still there");
    write_file(self, "this launcher");
    // Only the first two rows change: a pin to the gone launcher, either bare with arguments or
    // quoted, with a name in capitals still counting as a pin. Another program in the gone folder,
    // this launcher itself, a launcher that still exists, a network path, a relative path and a
    // file that is not a .desktop file all stay as they are.
    const struct {
        const char* name;
        std::string text;
        bool changed;
    } rows[] = {
        {"gone.desktop", pin_text(gone + " --hidden %U", gone), true},
        {"GONE-UPPER.DESKTOP", pin_text("\"" + gone + "\"", "fl3"), true},
        {"another-game.desktop", pin_text(dir.str() + "/old/Ferro3.exe", ""), false},
        {"this-one.desktop", pin_text(self, ""), false},
        {"still-there.desktop", pin_text(dir.str() + "/there/fl3launcher", ""), false},
        {"network.desktop", pin_text("//server/share/fl3launcher", ""), false},
        {"relative.desktop", pin_text("old/fl3launcher", ""), false},
        {"not-a-pin.txt", pin_text(gone, ""), false},
    };
    for (const auto& row : rows)
        write_file(pins / row.name, row.text);
    // A folder whose name looks like a pin has to be skipped rather than read as a file.
    fs::create_directories(pins / "folder.desktop");

    testing::internal::CaptureStdout();
    // The answer 2 counts the two rewritten pins, gone.desktop and GONE-UPPER.DESKTOP.
    EXPECT_EQ(sdlfe::own::repoint_taskbar_pins(pins.string(), self), 2);
    const std::string log = testing::internal::GetCapturedStdout();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.changed)
            EXPECT_EQ(read_file(pins / row.name), row.text);
    }
    // The new Exec is quoted because this launcher's path holds a space ("new place"), and the
    // arguments " --hidden %U" are kept. The Icon that named the gone launcher now names this one,
    // and the Path line goes at the end of the main section, before the blank line.
    EXPECT_EQ(read_file(pins / "gone.desktop"), "# pinned\n[Desktop Entry]\nType=Application\nName=Ironmark\nExec=\"" +
                                                    self + "\" --hidden %U\nIcon=" + self + "\nPath=" + dir.str() +
                                                    "/new place\n\n[Desktop Action new]\nExec=other\n");
    // Only an Icon that names the gone launcher is re-pointed, so "fl3" stays.
    EXPECT_NE(read_file(pins / "GONE-UPPER.DESKTOP").find("\nIcon=fl3\n"), std::string::npos)
        << "an icon naming another file stays";
    EXPECT_NE(log.find("fl3: launcher: taskbar pin gone.desktop now goes to this launcher (it went to " + gone +
                       ", which is gone)\n"),
              std::string::npos)
        << log;
}

TEST(TaskbarPins, the_pins_folder_follows_the_environment)
{
    fl3test::TempDir dir;
    // With FL3_PINS_DIR and FL3_LAUNCHER_APP_ID both unset, the folder is built from APPDATA.
    fl3test::ScopedEnv pins("FL3_PINS_DIR", std::nullopt);
    fl3test::ScopedEnv app_id("FL3_LAUNCHER_APP_ID", std::nullopt);
    fl3test::ScopedEnv appdata("APPDATA", dir.str());
    EXPECT_EQ(sdlfe::own::taskbar_pins_folder(),
              dir.str() + "/Microsoft/Internet Explorer/Quick Launch/User Pinned/TaskBar");
    // Any app id other than the built-in one gives no pins folder at all.
    app_id.set("another-setup");
    EXPECT_EQ(sdlfe::own::taskbar_pins_folder(), "");
    pins.set("");
    EXPECT_EQ(sdlfe::own::taskbar_pins_folder(), "") << "set but empty: no pins";
}

TEST(TaskbarPins, drive_kinds)
{
    EXPECT_EQ(sdlfe::own::drive_kind("/"), 1);
    EXPECT_EQ(sdlfe::own::drive_kind("relative/fl3launcher"), 1);
    // A path of the form "//server/share" gets a different kind from a local or relative path.
    EXPECT_EQ(sdlfe::own::drive_kind("//server/share/fl3launcher"), 2);
    EXPECT_EQ(sdlfe::own::drive_kind("/no/such/folder/fl3launcher"), 0) << "judged by the nearest folder there";
}
