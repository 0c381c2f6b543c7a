/*
 * Checks how the setup scope of a launcher folder is found, and where taskbar pins are looked for.
 * setup_install_scope reads a registry kept as plain folders under FL3_REGISTRY_DIR. It looks for
 * the uninstall key of the setup's app id whose InstallLocation names the folder in
 * FL3_UPDATE_PORTABLE. It answers "/CURRENTUSER" or "/ALLUSERS" by the hive that holds that key,
 * or nullptr when none does. Each call reads the registry again, so keys written between calls
 * change the answer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "selfupdate/install_scope.h"
#include "selfupdate/taskbar_pins.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Writes a key shaped like a setup's uninstall entry, named "{<app id>}_is1" under the given hive,
// whose values.txt holds a display name and the install location.
void record_install(const fs::path& registry, const char* root, const std::string& app_id, const std::string& location)
{
    fs::path key = registry / root / "Software" / "Microsoft" / "Windows" / "CurrentVersion" / "Uninstall" /
                   ("{" + app_id + "}_is1");
    fl3test::write_file(key / "values.txt", "DisplayName=Ironmark launcher\nInstallLocation=" + location + "\n");
}

} // namespace

TEST(InstallScope, names_the_hive_whose_setup_key_records_this_folder)
{
    fl3test::TempDir dir;
    const fs::path launcher = dir / "launcher";
    fs::create_directories(launcher);
    fl3test::ScopedEnv registry("FL3_REGISTRY_DIR", (dir / "registry").string());
    // Trailing separators on the folder do not stop it from matching the recorded location.
    fl3test::ScopedEnv folder("FL3_UPDATE_PORTABLE", launcher.string() + "///");
    // Unset, so the built-in app id is the one looked for.
    fl3test::ScopedEnv app_id("FL3_LAUNCHER_APP_ID", std::nullopt);
    EXPECT_EQ(sdlfe::own::setup_install_scope(), nullptr) << "an empty registry";

    record_install(dir / "registry", "HKEY_LOCAL_MACHINE", sdlfe::own::builtin_setup_app_id, launcher.string());
    ASSERT_NE(sdlfe::own::setup_install_scope(), nullptr);
    EXPECT_STREQ(sdlfe::own::setup_install_scope(), "/ALLUSERS");

    record_install(dir / "registry", "HKEY_CURRENT_USER", sdlfe::own::builtin_setup_app_id, launcher.string() + "/.");
    EXPECT_STREQ(sdlfe::own::setup_install_scope(), "/CURRENTUSER") << "the current user's key comes first";

    app_id.set("another-setup");
    EXPECT_EQ(sdlfe::own::setup_install_scope(), nullptr);
    record_install(dir / "registry", "HKEY_CURRENT_USER", "another-setup", (dir / "elsewhere").string());
    EXPECT_EQ(sdlfe::own::setup_install_scope(), nullptr) << "recorded for another folder";
}

// The system's read of "InstallLocation" takes at most 2048 UTF-16 units with the terminating
// zero: a longer value is no answer there, so the lookup goes on to the next place.
TEST(InstallScope, a_location_longer_than_the_systems_read_takes_is_passed_over)
{
    const struct {
        const char* label;
        std::size_t units;
        const char* scope;
    } rows[] = {
        {"2047 units fit", 2047, "/CURRENTUSER"},
        {"2048 units do not", 2048, "/ALLUSERS"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        fl3test::TempDir dir;
        const fs::path launcher = dir / "launcher";
        fs::create_directories(launcher);
        fl3test::ScopedEnv registry("FL3_REGISTRY_DIR", (dir / "registry").string());
        fl3test::ScopedEnv folder("FL3_UPDATE_PORTABLE", launcher.string());
        fl3test::ScopedEnv app_id("FL3_LAUNCHER_APP_ID", std::nullopt);
        // The same folder, spelled with as many separators as it takes to reach the length.
        const std::string parent = dir.str();
        // The 8 is the length of "launcher": with a 20-byte parent and 2047 units, 2019 slashes go
        // between the two.
        const std::string long_form = parent + std::string(row.units - parent.size() - 8, '/') + "launcher";
        ASSERT_EQ(long_form.size(), row.units);
        record_install(dir / "registry", "HKEY_CURRENT_USER", sdlfe::own::builtin_setup_app_id, long_form);
        // Both hives name the folder; the current user's key wins only when its location fits the
        // read.
        record_install(dir / "registry", "HKEY_LOCAL_MACHINE", sdlfe::own::builtin_setup_app_id, launcher.string());
        ASSERT_NE(sdlfe::own::setup_install_scope(), nullptr);
        EXPECT_STREQ(sdlfe::own::setup_install_scope(), row.scope);
    }
}

TEST(TaskbarPins, only_the_given_folder_is_handled)
{
    fl3test::ScopedEnv pins("FL3_PINS_DIR", std::nullopt);
    fl3test::ScopedEnv app_id("FL3_LAUNCHER_APP_ID", "x");
    EXPECT_EQ(sdlfe::own::taskbar_pins_folder(), "");
    pins.set("/pins");
    EXPECT_EQ(sdlfe::own::taskbar_pins_folder(), "/pins");
    // An empty or missing pins folder gives 0.
    EXPECT_EQ(sdlfe::own::repoint_taskbar_pins("", "/opt/fl3launcher"), 0);
    EXPECT_EQ(sdlfe::own::repoint_taskbar_pins("/no/such/pins", "/opt/fl3launcher"), 0);
}
