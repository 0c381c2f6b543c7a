/*
 * Tests fix_old_names, which renames entries in a write folder whose names hold UTF-8 that was
 * read as code page 1252 and encoded again. When it runs, it leaves a names-utf8.done marker that
 * stops later runs. Each test points FL3_REGISTRY_DIR at an empty folder, where a row can record
 * an ACP value, and removes FL3_OLD_WINDOWS. The fixture's helper runs the pass on the write
 * folder and returns what it printed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/old_names.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// "ü" as an older program stored it: its UTF-8 bytes C3 BC read in code page 1252 ("Ã¼"), then
// written as UTF-8 again.
const std::string stored_u = "\xC3\x83\xC2\xBC";
const std::string right_u = "\xC3\xBC";

class OldNames : public ::testing::Test {
protected:
    std::string fix()
    {
        testing::internal::CaptureStdout();
        sdlfe::fix_old_names(write.str());
        return testing::internal::GetCapturedStdout();
    }

    fl3test::TempDir registry;
    fl3test::TempDir write;
    fl3test::ScopedEnv registry_dir{"FL3_REGISTRY_DIR", registry.str()};
    fl3test::ScopedEnv old_windows{"FL3_OLD_WINDOWS", std::nullopt};
};

} // namespace

TEST_F(OldNames, legacy_names_are_put_right_once)
{
    // The keys names each stay for the reason their contents give. In export, a stored name is
    // kept because its corrected name already exists, and nothing under elsewhere is expected to
    // change.
    fl3test::write_file(write / ("pilots/" + stored_u + "ber.pil"), "pilot");
    fl3test::write_file(write / ("configs/" + stored_u + "dir/" + stored_u + "f.cfg"), "nested");
    fl3test::write_file(write / "keys/plain.txt", "ascii");
    fl3test::write_file(write / "keys/\xE6\x97\xA5.txt", "not in 1252");
    fl3test::write_file(write / ("keys/" + right_u + ".txt"), "its 1252 bytes are no UTF-8");
    fl3test::write_file(write / "keys/\xFC.txt", "a name that is no UTF-8");
    fl3test::write_file(write / ("export/" + stored_u + "x"), "old");
    fl3test::write_file(write / ("export/" + right_u + "x"), "taken");
    fl3test::write_file(write / ("elsewhere/" + stored_u), "not a legacy-name folder");

    std::string out = fix();
    EXPECT_EQ(fl3test::read_file(write / ("pilots/" + right_u + "ber.pil")), "pilot");
    EXPECT_EQ(fl3test::read_file(write / ("configs/" + right_u + "dir/" + right_u + "f.cfg")), "nested");
    EXPECT_FALSE(fs::exists(write / ("pilots/" + stored_u + "ber.pil")));
    for (const std::string name : {"plain.txt", "\xE6\x97\xA5.txt", "\xFC.txt"})
        EXPECT_TRUE(fs::exists(write / ("keys/" + name))) << name;
    EXPECT_TRUE(fs::exists(write / ("keys/" + right_u + ".txt")));
    EXPECT_EQ(fl3test::read_file(write / ("export/" + stored_u + "x")), "old");
    EXPECT_EQ(fl3test::read_file(write / ("export/" + right_u + "x")), "taken");
    EXPECT_TRUE(fs::exists(write / ("elsewhere/" + stored_u)));
    EXPECT_TRUE(fs::exists(write / "names-utf8.done"));

    // A renamed folder is logged by its new path, and the file inside it also reaches its
    // corrected path, as checked above.
    EXPECT_NE(out.find("fl3: an old name put right: " + write.str() + "/pilots/" + right_u + "ber.pil\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("fl3: an old name put right: " + write.str() + "/configs/" + right_u + "dir\n"),
              std::string::npos)
        << out;
    EXPECT_NE(
        out.find("fl3: an old name left alone, the right one is taken: " + write.str() + "/export/" + stored_u + "x\n"),
        std::string::npos)
        << out;

    // The marker stops a second run, even for names that appeared since.
    fl3test::write_file(write / ("import/" + stored_u), "new");
    EXPECT_EQ(fix(), "");
    EXPECT_TRUE(fs::exists(write / ("import/" + stored_u)));
}

TEST_F(OldNames, nothing_is_done_without_a_legacy_code_page)
{
    struct Row {
        const char* label;
        std::string acp; // empty: no value
        bool old_windows;
        bool renamed;
        bool marker;
    };
    // With no recorded value and FL3_OLD_WINDOWS unset, as in the first test, names are put right.
    // A recorded 65001 or the variable set leaves the name and writes no marker, while ACP=0
    // renames like 1252.
    const Row rows[] = {
        {"recorded 65001", "ACP=65001\n", false, false, false},
        {"FL3_OLD_WINDOWS", "", true, false, false},
        {"recorded 0 means 1252", "ACP=0\n", false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row starts with no pilots folder, no marker and no recorded value, since a marker
        // from an earlier row would stop the pass and a value file would carry over.
        fs::remove_all(write.path() / "pilots");
        fs::remove(write.path() / "names-utf8.done");
        fs::remove_all(registry.path() / "HKEY_LOCAL_MACHINE");
        if (!row.acp.empty())
            fl3test::write_file(
                registry / "HKEY_LOCAL_MACHINE/SYSTEM/CurrentControlSet/Control/Nls/CodePage/values.txt", row.acp);
        old_windows.set(row.old_windows ? std::optional<std::string>("1") : std::nullopt);
        fl3test::write_file(write / ("pilots/" + stored_u), "x");
        (void)fix();
        EXPECT_EQ(fs::exists(write / ("pilots/" + right_u)), row.renamed);
        EXPECT_EQ(fs::exists(write / "names-utf8.done"), row.marker);
    }
}

TEST_F(OldNames, an_empty_or_bare_write_folder_is_harmless)
{
    fl3test::TempDir cwd;
    fs::path was = fs::current_path();
    fs::current_path(cwd.path());
    // An empty write folder text is not taken as the current folder: no marker appears in the
    // fresh folder switched to for this call.
    sdlfe::fix_old_names("");
    fs::current_path(was);
    EXPECT_FALSE(fs::exists(cwd / "names-utf8.done"));

    EXPECT_EQ(fix(), "");
    EXPECT_TRUE(fs::exists(write / "names-utf8.done")) << "the marker is left even when no folder existed";
}
