/*
 * Checks reading and rewriting a single key of fl3.cfg in a given folder. set_config_value drops
 * every line that sets the key, appends one new line, keeps all other bytes and the line ending
 * chosen from the first line, and leaves no other file in the folder. It refuses keys or values
 * that would break lines, and it refuses folders that are missing or empty. Failures injected
 * through the fileops hook, and a child stopped at each step, check that the old file always
 * survives whole. read_config_key returns the value of the first matching line, converted from the
 * legacy code page.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "common/config.h"
#include "platform/file_ops.h"
#include "support/crash.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Clears the fileops hook when the test's scope ends, even after an early ASSERT return, so no
// later test runs with failures injected.
struct HookReset {
    ~HookReset() { qxkit::fileops::set_hook({}); }
};

// Nothing but the file itself may be left in the folder (no temporary file).
std::vector<std::string> names_in(const fl3test::TempDir& dir)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

TEST(Config, rewrites_one_key_and_keeps_every_other_line)
{
    struct Row {
        const char* label;
        std::string before; // empty: no file
        std::string key;
        std::string value;
        std::string after;
    };
    // Rows show the line ending rule: CRLF when there is no file, when the first line ends with
    // CRLF, or when the file is a single line without an ending; otherwise LF. A key set three
    // times ends as one line at the end. Lines with a longer key, different case or a leading
    // space are not the key.
    const Row rows[] = {
        {"no file yet", "", "install", "C:/Games/FL3", "install=C:/Games/FL3\r\n"},
        {"CRLF file", "a=1\r\nb=2\r\n", "install", "x", "a=1\r\nb=2\r\ninstall=x\r\n"},
        {"LF file", "a=1\nb=2\n", "install", "x", "a=1\nb=2\ninstall=x\n"},
        {"first line decides", "a=1\nb=2\r\n", "install", "x", "a=1\nb=2\r\ninstall=x\n"},
        {"first line only LF", "\nb=2\r\n", "k", "v", "\nb=2\r\nk=v\n"},
        {"one line without an ending", "a=1", "install", "x", "a=1\r\ninstall=x\r\n"},
        {"LF file whose last line lacks one", "a=1\nb=2", "k", "v", "a=1\nb=2\nk=v\n"},
        {"key set three times", "k=1\r\na=1\r\nk=2\r\nb=2\r\nk=3", "k", "new", "a=1\r\nb=2\r\nk=new\r\n"},
        {"longer keys, other keys and case stay", "install_dir=a\njf_install=b\nInstall=c\n install=d\ninstall=e\n",
         "install", "f", "install_dir=a\njf_install=b\nInstall=c\n install=d\ninstall=f\n"},
        {"empty value", "a=1\n", "games_fl1", "", "a=1\ngames_fl1=\n"},
        {"value with '='", "", "k", "a=b", "k=a=b\r\n"},
        {"the game's bytes are kept",
         std::string("\xFF\xFE"
                     "x\0y\n[section]\n",
                     16),
         "k", "v",
         std::string("\xFF\xFE"
                     "x\0y\n[section]\nk=v\n",
                     20)},
        {"a long line is kept", std::string(200000, 'z') + "\n", "k", "v", std::string(200000, 'z') + "\nk=v\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        fl3test::TempDir dir;
        // An empty before means the row starts with no file.
        if (!row.before.empty())
            fl3test::write_file(dir / "fl3.cfg", row.before);
        ASSERT_TRUE(sdlfe::set_config_value(dir.str(), row.key, row.value));
        EXPECT_EQ(fl3test::read_file(dir / "fl3.cfg"), row.after);
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"fl3.cfg"});
    }
}

TEST(Config, refuses_what_would_lose_or_inject_lines)
{
    struct Row {
        const char* label;
        std::string key;
        std::string value;
    };
    // Each row would add or split a line. The call is refused and the file keeps its exact bytes.
    const Row rows[] = {
        {"LF in the value", "install", "C:/x\nfl1_game=evil"},
        {"CR in the value", "install", "C:/x\r"},
        {"LF in the key", "a\nb", "x"},
    };
    fl3test::TempDir dir;
    fl3test::write_file(dir / "fl3.cfg", "install=old\r\n");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_FALSE(sdlfe::set_config_value(dir.str(), row.key, row.value));
        EXPECT_EQ(fl3test::read_file(dir / "fl3.cfg"), "install=old\r\n");
    }

    // An empty folder must not mean the current directory.
    fl3test::TempDir cwd;
    fs::path was = fs::current_path();
    // Moves into an empty folder so that any file written into the current directory would show
    // up. The old directory is restored before that folder is removed.
    fs::current_path(cwd.path());
    EXPECT_FALSE(sdlfe::set_config_value("", "install", "x"));
    EXPECT_FALSE(fs::exists(cwd / "fl3.cfg"));
    fs::current_path(was);

    // A folder that does not exist is not created.
    EXPECT_FALSE(sdlfe::set_config_value(dir.str() + "/no-folder", "install", "x"));
    EXPECT_FALSE(fs::exists(dir / "no-folder"));
}

TEST(Config, an_existing_file_that_cannot_be_read_is_left_alone)
{
    fl3test::TempDir dir;
    // Something is there that is not a readable file: a folder of that name.
    fs::create_directory(dir / "fl3.cfg");
    EXPECT_FALSE(sdlfe::set_config_value(dir.str(), "install", "x"));
    EXPECT_TRUE(fs::is_directory(dir / "fl3.cfg"));
    // The same folder makes reading give an empty string rather than fail.
    EXPECT_EQ(sdlfe::read_config_key(dir.str(), "install"), "");

    // A file far larger than any real one is neither read nor rewritten.
    fl3test::TempDir big;
    fl3test::write_file(big / "fl3.cfg", "install=a\n");
    // One byte past config_file_limit. The unchanged size afterwards shows the file was not
    // rewritten.
    fs::resize_file(big / "fl3.cfg", sdlfe::config_file_limit + 1);
    EXPECT_EQ(sdlfe::read_config_key(big.str(), "install"), "");
    EXPECT_FALSE(sdlfe::set_config_value(big.str(), "install", "x"));
    EXPECT_EQ(fs::file_size(big / "fl3.cfg"), sdlfe::config_file_limit + 1);
}

TEST(Config, a_failed_write_keeps_the_old_file)
{
    HookReset reset;
    fl3test::TempDir dir;
    const std::string old = "install=old\r\ngame_setting=7\r\n";
    fl3test::write_file(dir / "fl3.cfg", old);
    // The rewrite's calls: the temporary file's creation, its data, the rename over the old file.
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        // The k-th file call fails with ENOSPC, one step of the rewrite at a time.
        qxkit::fileops::set_hook(qxkit::fileops::fail_at(k, ENOSPC));
        EXPECT_FALSE(sdlfe::set_config_value(dir.str(), "install", "new"));
        EXPECT_EQ(fl3test::read_file(dir / "fl3.cfg"), old);
        // After any failure the temporary file is gone as well.
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"fl3.cfg"});
    }
    qxkit::fileops::set_hook({});
    ASSERT_TRUE(sdlfe::set_config_value(dir.str(), "install", "new"));

    // A process that dies at any step leaves the old file or the new one, never a part.
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        fl3test::write_file(dir / "fl3.cfg", old);
        // The child runs the call and is stopped at step k. Whatever it leaves must be either the
        // old file or the complete new one, in which the install line has moved to the end.
        fl3test::ChildEnd end =
            fl3test::run_stopped_at(k, [&] { return sdlfe::set_config_value(dir.str(), "install", "new"); });
        EXPECT_EQ(end, fl3test::ChildEnd::stopped);
        std::string now = fl3test::read_file(dir / "fl3.cfg");
        EXPECT_TRUE(now == old || now == "game_setting=7\r\ninstall=new\r\n") << now;
    }
}

TEST(Config, reads_the_first_line_that_sets_a_key)
{
    fl3test::ScopedEnv empty_registry("FL3_REGISTRY_DIR", std::nullopt); // so the legacy code page is 1252
    fl3test::TempDir dir;
    EXPECT_EQ(sdlfe::read_config_key(dir.str(), "install"), "");
    fl3test::write_file(dir / "fl3.cfg",
                        " install=blank\r\ninstall_dir=long\r\nINSTALL=case\r\ninstall=first\r\ninstall=second\r\n"
                        "jf_install=\r\nfl1_game=a=b\nlegacy=\xFC"
                        "ber\n"
                        "utf8=\xC3\xBC"
                        "ber");
    struct Row {
        const char* key;
        std::string value;
    };
    // The first line whose key matches exactly wins, so " install", "install_dir" and "INSTALL"
    // are skipped. A missing key and an empty value both read as "".
    const Row rows[] = {
        {"install", "first"},
        {"jf_install", ""},
        {"fl1_game", "a=b"},
        {"legacy", "\xC3\xBC"
                   "ber"}, // 0xFC in code page 1252 is u with diaeresis
        {"utf8", "\xC3\xBC"
                 "ber"},
        {"missing", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(sdlfe::read_config_key(dir.str(), row.key), row.value);
    }
    // With FL3_OLD_WINDOWS set, the legacy bytes come back unconverted.
    fl3test::ScopedEnv old_windows("FL3_OLD_WINDOWS", "1");
    EXPECT_EQ(sdlfe::read_config_key(dir.str(), "legacy"), "\xFC"
                                                           "ber");
}

TEST(Config, install_folders_are_written_absolute_and_normal)
{
    fl3test::TempDir dir;
    fl3test::TempDir cwd;
    fs::path was = fs::current_path();
    fs::current_path(cwd.path());
    // The relative path is resolved against the current directory at call time, with ".." and "."
    // removed. The directory is restored before the result is checked.
    ASSERT_TRUE(sdlfe::set_config_install(dir.str(), "games/../games/./FL3"));
    fs::current_path(was);
    // The expected value uses the canonical form of the folder, with forward slashes.
    EXPECT_EQ(sdlfe::read_config_key(dir.str(), "install"), fs::canonical(cwd.path()).generic_string() + "/games/FL3");
    // An empty install is written as is, not resolved against the current directory.
    ASSERT_TRUE(sdlfe::set_config_install(dir.str(), ""));
    EXPECT_EQ(fl3test::read_file(dir / "fl3.cfg"), "install=\r\n");
}

TEST(Config, line_test)
{
    // A line matches only when it starts with the key followed directly by "=".
    EXPECT_TRUE(sdlfe::config_line_is("install", "install="));
    EXPECT_TRUE(sdlfe::config_line_is("install", "install=x"));
    EXPECT_FALSE(sdlfe::config_line_is("install", "install"));
    EXPECT_FALSE(sdlfe::config_line_is("install", "installx=1"));
    EXPECT_FALSE(sdlfe::config_line_is("install", "jf_install=1"));
}
