/*
 * Checks the conversion of old text from the Windows legacy code page to UTF-8, the warning shown
 * when the process does not use UTF-8, exact conversion from UTF-8 to a legacy code page, and the
 * registry reader these depend on. The fixture points FL3_REGISTRY_DIR at a fresh temporary folder
 * in which each key is a folder holding a values.txt of name=value lines, and it unsets
 * FL3_OLD_WINDOWS. from_old_code_page takes the code page from the ACP value of the CodePage key
 * and uses 1252 when that value is missing or unusable.
 */
#include <gtest/gtest.h>

#include "common/code_pages.h"
#include "platform/code_page.h"
#include "platform/registry.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

// Registry keys map to nested folders under the temporary folder, written here with forward
// slashes.
const char* const code_page_key = "HKEY_LOCAL_MACHINE/SYSTEM/CurrentControlSet/Control/Nls/CodePage/values.txt";

// A registry stand-in of its own for one test.
class CodePages : public ::testing::Test {
protected:
    void set_code_page(const std::string& values) { fl3test::write_file(registry / code_page_key, values); }

    fl3test::TempDir registry;
    fl3test::ScopedEnv registry_dir{"FL3_REGISTRY_DIR", registry.str()};
    // Unset, so each test starts on the path where the process uses UTF-8; old_windows.set changes
    // that within a test.
    fl3test::ScopedEnv old_windows{"FL3_OLD_WINDOWS", std::nullopt};
};

} // namespace

TEST_F(CodePages, old_texts_are_converted_from_the_recorded_code_page)
{
    struct Row {
        const char* label;
        std::string registry; // the CodePage key's values.txt; empty: no key
        std::string text;
        std::string result;
    };
    // Thirty-one digits, more than the reader takes, so this row falls back to 1252.
    const std::string long_value = "ACP=" + std::string(31, '1') + "\n";
    // The rows show several rules. 1252 is used when the key is missing, zero, not a number or too
    // long. Text that is already UTF-8 is returned as is. The first ACP line wins. 65001 is
    // applied as read, so a non-UTF-8 byte becomes "?". An unknown code page returns the bytes
    // unchanged. Unmapped bytes and cut-off double-byte sequences also become "?".
    const Row rows[] = {
        {"no key: 1252", "",
         "\xFC"
         "ber",
         "\xC3\xBC"
         "ber"},
        {"already UTF-8", "",
         "\xC3\xBC"
         "ber",
         "\xC3\xBC"
         "ber"},
        {"plain ASCII", "", "C:/Games", "C:/Games"},
        {"empty", "", "", ""},
        {"a byte 1252 leaves unmapped", "",
         "a\x81"
         "b",
         "a?b"},
        {"encoded surrogate is not UTF-8", "", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"recorded 1251", "ACP=1251\r\n", "\xC0", "\xD0\x90"},
        {"recorded 0 means 1252", "ACP=0\n", "\xFC", "\xC3\xBC"},
        {"not a number means 1252", "ACP=abc\n", "\xFC", "\xC3\xBC"},
        {"too long to read means 1252", long_value, "\xFC", "\xC3\xBC"},
        {"first line of a name wins", "OEMCP=850\nACP=1251\nACP=1252\n", "\xC0", "\xD0\x90"},
        {"65001 is used as read", "ACP=65001\n",
         "\xFC"
         "x",
         "?x"},
        {"a code page unknown here", "ACP=99999\n", "\xFC", "\xFC"},
        {"double-byte 932", "ACP=932\n", "\x82\xA0", "\xE3\x81\x82"},
        {"cut-off double-byte sequence", "ACP=932\n", "a\x82", "a?"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Removes the whole machine root, so a key written for an earlier row cannot leak into a
        // row meant to have none.
        std::filesystem::remove_all(registry.path() / "HKEY_LOCAL_MACHINE");
        if (!row.registry.empty())
            set_code_page(row.registry);
        EXPECT_EQ(sdlfe::from_old_code_page(row.text), row.result);
    }
}

TEST_F(CodePages, old_windows_converts_nothing)
{
    EXPECT_TRUE(sdlfe::utf8_process());
    // An empty value still counts as set: presence alone turns the process into an old-Windows
    // one, and no text is converted.
    old_windows.set("");
    EXPECT_FALSE(sdlfe::utf8_process());
    EXPECT_EQ(sdlfe::from_old_code_page("\xFC"), "\xFC");
}

TEST_F(CodePages, warnings_name_the_code_page)
{
    // 65001 gives no warning; any other code page gives one that names its number.
    EXPECT_EQ(sdlfe::code_page_warning(65001), "");
    EXPECT_EQ(sdlfe::code_page_warning(1252),
              "Windows is not using UTF-8 for this program (code page 1252; Windows 10 version 1903 or later "
              "reads the program's own setting): a folder or file name outside that code page, such as the "
              "user's own name, will not work");
    // No warning for this process, neither on the UTF-8 path nor with FL3_OLD_WINDOWS set to "1".
    EXPECT_EQ(sdlfe::process_code_page_warning(), "");
    old_windows.set("1");
    EXPECT_EQ(sdlfe::process_code_page_warning(), "");
}

TEST_F(CodePages, exact_conversion_to_a_legacy_code_page)
{
    // Each failing call must leave out as it was, which the final check confirms after all three
    // failures.
    std::string out = "untouched";
    EXPECT_TRUE(qxkit::codepage::from_utf8("\xC3\xBC", 1252, out));
    EXPECT_EQ(out, "\xFC");
    out = "untouched";
    EXPECT_FALSE(qxkit::codepage::from_utf8("\xE6\x97\xA5", 1252, out)) << "no best fit, no default character";
    EXPECT_FALSE(qxkit::codepage::from_utf8("\xFC", 1252, out)) << "not UTF-8";
    EXPECT_FALSE(qxkit::codepage::from_utf8("a", 99999, out)) << "unknown code page";
    EXPECT_EQ(out, "untouched");
}

TEST_F(CodePages, the_registry_stand_in_reads_values_as_text)
{
    using qxkit::registry::read_text;
    using qxkit::registry::Root;
    // The key is written with backslashes; the reader turns each part into a folder under the
    // registry root.
    const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{FL3-LAUNCHER}_is1";
    // The file mixes CRLF lines, a line without "=", an empty name for the default value, a value
    // holding "=", an empty value, and InstallLocation set twice, where the first line is the one
    // read.
    fl3test::write_file(
        registry /
            "HKEY_CURRENT_USER/Software/Microsoft/Windows/CurrentVersion/Uninstall/{FL3-LAUNCHER}_is1/values.txt",
        "# a line without the sign is ignored\r\nInstallLocation=C:\\Games\\FL3 Launcher\\\r\n"
        "=default value\r\nQuery=a=b\r\nEmpty=\r\nInstallLocation=second");
    struct Row {
        const char* label;
        Root root;
        std::string key;
        std::string name;
        std::optional<std::string> value;
    };
    // A part with "..", a slash inside a part, or an empty part gives no value at all, so a key
    // can never reach outside its root folder.
    const Row rows[] = {
        {"a value", Root::current_user, key, "InstallLocation", "C:\\Games\\FL3 Launcher\\"},
        {"the default value", Root::current_user, key, "", "default value"},
        {"'=' inside the value", Root::current_user, key, "Query", "a=b"},
        {"an empty value", Root::current_user, key, "Empty", ""},
        {"a missing value", Root::current_user, key, "DisplayName", std::nullopt},
        {"the other root", Root::local_machine, key, "InstallLocation", std::nullopt},
        {"a missing key", Root::current_user, key + "\\Sub", "InstallLocation", std::nullopt},
        {"a part leaving the folder", Root::current_user, "..\\HKEY_CURRENT_USER\\" + key, "InstallLocation",
         std::nullopt},
        {"a slash in a part", Root::current_user, "Software/Microsoft", "x", std::nullopt},
        {"an empty part", Root::current_user, "Software\\\\Microsoft", "x", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(read_text(row.root, row.key, row.name), row.value);
    }
    // With the variable unset the registry reads as empty.
    registry_dir.set(std::nullopt);
    EXPECT_EQ(read_text(Root::current_user, key, "InstallLocation"), std::nullopt) << "unset: an empty registry";
}
