/*
 * Tests for the launcher's own update. Each test publishes a release through a
 * LauncherReleaseHome, download_update fetches and checks the right file into a downloads folder,
 * and apply_update installs what was downloaded. The fixture builds one zip that holds a new
 * fl3launcher, and it sets FL3_UPDATE_PORTABLE and FL3_REGISTRY_DIR to folders under a temporary
 * directory, so the copy counts as portable unless a test unsets that variable. The tests cover
 * success, failures before and after the download, cancelling, applying a missing file or a zip
 * with an upper-case name, and handing the update to a Setup.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_timer.h>

#include <filesystem>
#include <memory>
#include <string>

#include "selfupdate/install_scope.h"
#include "selfupdate/update_download.h"
#include "support/archive_maker.h"
#include "support/launcher_release.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using upgrades::update::Release;

namespace {

// The Windows zip that a portable copy downloads. The Setup name serves both as a release that has
// no zip and as the Setup program that a registered copy starts.
const std::string zip_name = "Ironmark-Launcher-v2.5.0-win64.zip";
const std::string setup_name = "Ironmark-Launcher-Setup-v2.5.0.exe";

class LauncherRelease : public testing::Test {
protected:
    void SetUp() override
    {
        fl3test::make_archive(dir / "zip", {fl3test::file_entry("fl3launcher", "new program")});
        zip_bytes = fl3test::read_file(dir / "zip");
    }

    // `bytes` is what the release serves and `listed_bytes` is what it lists for the check, so
    // passing two texts that differ yields a damaged download.
    Release publish(const std::string& name, const std::string& bytes, const std::string& listed_bytes)
    {
        return home.publish(name, bytes, listed_bytes);
    }

    // Members are built in the order they are declared, so `dir` must come before `launcher` and
    // the two ScopedEnv members that use it; each ScopedEnv puts the variable back when the test
    // ends.
    fl3test::LauncherReleaseHome home;
    fl3test::TempDir dir;
    std::string zip_bytes;
    fs::path launcher = dir / "launcher";
    fl3test::ScopedEnv portable{"FL3_UPDATE_PORTABLE", launcher.string()};
    fl3test::ScopedEnv registry{"FL3_REGISTRY_DIR", (dir / "registry").string()};
};

} // namespace

TEST_F(LauncherRelease, a_portable_copy_downloads_its_zip_checks_it_and_is_replaced_in_place)
{
    fl3test::write_file(launcher / "fl3launcher", "old program");
    const Release release = publish(zip_name, zip_bytes, zip_bytes);
    int checking_calls = 0;
    testing::internal::CaptureStdout();
    // The callback receives a fraction, a byte count and whether the file is being checked, and
    // returning true lets the download go on. The count shows that the check step reports exactly
    // once.
    sdlfe::own::UpdateDownload download =
        sdlfe::own::download_update(release, (dir / "downloads").string(), [&](double, std::uint64_t, bool checking) {
            checking_calls += checking ? 1 : 0;
            return true;
        });
    ASSERT_TRUE(download.ok) << download.message << " " << download.detail;
    EXPECT_EQ(download.message, "Downloaded and checked: " + zip_name + ".");
    EXPECT_EQ(download.path, (dir / "downloads" / zip_name).string());
    EXPECT_TRUE(download.from_first_home);
    EXPECT_EQ(checking_calls, 1);

    // Applying the zip replaces the program in the portable folder named by FL3_UPDATE_PORTABLE,
    // which is "old program" before and "new program" after.
    sdlfe::own::UpdateApplied applied = sdlfe::own::apply_update(download.path);
    (void)testing::internal::GetCapturedStdout();
    EXPECT_TRUE(applied.ok) << applied.message;
    EXPECT_EQ(fl3test::read_file(launcher / "fl3launcher"), "new program");
}

TEST_F(LauncherRelease, what_stops_a_download_before_or_after_it_ran)
{
    const struct {
        const char* label;
        std::string name;
        bool damaged;
        bool portable;
        std::string message;
    } rows[] = {
        {"no zip in the release", setup_name, false, true, "This release has no Windows zip to download."},
        {"a damaged file", zip_name, true, true,
         "The download arrived damaged, so nothing was installed. Try again; if it happens again, download it "
         "from the release's page."},
        {"a copy that the system's packages manage", zip_name, false, false, sdlfe::own::system_managed_text},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // With FL3_UPDATE_PORTABLE unset and no registry entry, the copy counts as one that the
        // system's packages manage, and the download refuses with that text.
        portable.set(row.portable ? std::optional<std::string>(launcher.string()) : std::nullopt);
        // A damaged file is served with one extra byte, while the listed bytes stay those of the
        // real zip.
        const Release release = publish(row.name, row.damaged ? zip_bytes + "x" : zip_bytes, zip_bytes);
        testing::internal::CaptureStdout();
        sdlfe::own::UpdateDownload download = sdlfe::own::download_update(release, (dir / "downloads").string(), {});
        (void)testing::internal::GetCapturedStdout();
        EXPECT_FALSE(download.ok);
        EXPECT_FALSE(download.canceled);
        EXPECT_EQ(download.message, row.message);
        // No failure keeps a path, so nothing half-done can be applied later.
        EXPECT_EQ(download.path, "");
    }
}

TEST_F(LauncherRelease, a_canceled_download_keeps_no_path)
{
    const Release release = publish(zip_name, zip_bytes, zip_bytes);
    testing::internal::CaptureStdout();
    // This callback lets the download itself run but refuses as soon as the check begins, and a
    // refusal at that point still counts as a cancel that leaves no file path.
    sdlfe::own::UpdateDownload download = sdlfe::own::download_update(
        release, (dir / "downloads").string(), [](double, std::uint64_t, bool checking) { return !checking; });
    (void)testing::internal::GetCapturedStdout();
    EXPECT_TRUE(download.canceled);
    EXPECT_EQ(download.message, "The download was canceled. Nothing was installed.");
    EXPECT_EQ(download.path, "");
}

TEST_F(LauncherRelease, applying_a_file_that_is_gone_or_an_upper_case_zip)
{
    EXPECT_EQ(sdlfe::own::apply_update((dir / "gone.zip").string()).message,
              "The downloaded file is gone: nothing was installed.");
    fl3test::write_file(dir / "UPDATE.ZIP", "not a zip");
    testing::internal::CaptureStdout();
    sdlfe::own::UpdateApplied applied = sdlfe::own::apply_update((dir / "UPDATE.ZIP").string());
    (void)testing::internal::GetCapturedStdout();
    // The upper-case ".ZIP" is still treated as a zip, so the message reports a failed unpack, and
    // rfind at 0 checks that the message starts with that text.
    EXPECT_EQ(applied.message.rfind("The update could not be unpacked (", 0), 0u) << "went to the replacement";
}

// A copy that its Setup registered starts the new Setup without its pages, into its own folder.
TEST_F(LauncherRelease, a_registered_copy_starts_the_setup_without_its_pages)
{
    portable.set(std::nullopt);
    fl3test::ScopedEnv app_id("FL3_LAUNCHER_APP_ID", std::nullopt);
    // Two blank lines give the log's count of 0 arguments from FL3_UPDATE_SETUP_ARGS, yet the
    // Setup still receives the arguments expected below.
    fl3test::ScopedEnv given("FL3_UPDATE_SETUP_ARGS", "\n\n");
    // SDL_GetBasePath ends in '/'. Trailing slashes are removed, but a name shorter than four
    // characters keeps its slash, so the install location matches the folder of the running test
    // program and this copy counts as registered.
    std::string folder = SDL_GetBasePath();
    while (folder.size() >= 4 && folder.back() == '/')
        folder.pop_back();
    fl3test::write_file(dir / "registry/HKEY_CURRENT_USER/Software/Microsoft/Windows/CurrentVersion/Uninstall" /
                            (std::string("{") + sdlfe::own::builtin_setup_app_id + "}_is1") / "values.txt",
                        "InstallLocation=" + folder + "\n");
    const fs::path said = dir / "setup-args.txt";
    const fs::path setup = dir / setup_name;
    // The fake Setup is a shell script that writes one argument per line to a ".part" file and
    // then renames it, so the test never reads a list that is only half written.
    fl3test::write_file(setup, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + said.string() + ".part'\nmv '" +
                                   said.string() + ".part' '" + said.string() + "'\n");
    fs::permissions(setup, fs::perms(0755));

    testing::internal::CaptureStdout();
    sdlfe::own::UpdateApplied applied = sdlfe::own::apply_update(setup.string());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(applied.ok);
    EXPECT_EQ(applied.message, "The update is installing: the Ironmark launcher opens again when it is done.");
    EXPECT_NE(log.find("fl3: launcher: update: the Setup started with 0 arguments (FL3_UPDATE_SETUP_ARGS)\n"),
              std::string::npos);
    // The Setup runs on its own after apply_update returns, so the test polls every 20 ms for at
    // most 30 seconds until its argument list appears.
    for (int waited = 0; !fs::exists(said) && waited < 30000; waited += 20)
        SDL_Delay(20);
    EXPECT_EQ(fl3test::read_file(said),
              "/SILENT\n/SUPPRESSMSGBOXES\n/NORESTART\n/CURRENTUSER\n/DIR=" + folder + "\n/RELAUNCH\n");
}
