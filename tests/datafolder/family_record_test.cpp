/*
 * Tests the record that remembers where the family folder lives. The fixture points APPDATA and
 * LOCALAPPDATA at temporary folders and unsets ProgramFiles, so each test finds the record and its
 * defaults under its own dir. parse_family_record reads key=value lines. write_family_record
 * writes a .part file and renames it over the record, and a hook on file operations forces each
 * step to fail. The remaining tests cover the portable-mode location, the choice of family folder
 * when the recorded one is unusable, and the path comparisons those choices rely on.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <regex>

#include "common/portable_mode.h"
#include "datafolder/family_record.h"
#include "platform/file_ops.h"
#include "platform/write_probe.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

class FamilyRecord : public testing::Test {
protected:
    // Where the record is expected when portable mode is off, given the redirected APPDATA.
    fs::path record_file() const { return dir / "roaming" / "Ironmark" / "ironmark-root.txt"; }
    fl3test::TempDir dir;
    // dir is declared before the environment members, so it is built first and its path is ready
    // when they are initialised.
    fl3test::ScopedEnv roaming{"APPDATA", (dir / "roaming").string()};
    fl3test::ScopedEnv local{"LOCALAPPDATA", (dir / "local").string()};
    // With ProgramFiles unset, default_family_folder(true) has no base until a test sets one.
    fl3test::ScopedEnv program_files{"ProgramFiles", std::nullopt};
};

// Blanks around keys and values are cut, and lines without = are skipped. Keys are case-sensitive,
// and the last root wins. The result is false without a non-empty root, yet other fields such as
// scope are still filled.
TEST_F(FamilyRecord, is_read_leniently)
{
    const struct {
        const char* label;
        const char* text;
        bool read;
        const char* root;
        const char* scope;
    } rows[] = {
        {"blanks around the = and CR LF", "  root = /games/Ironmark \t\r\nscope=user\r\n", true, "/games/Ironmark",
         "user"},
        {"the last root wins", "root=/a\nroot=/b\n", true, "/b", ""},
        {"no root line", "scope=user\nby=launcher\n", false, "", "user"},
        {"an empty root", "root=\n", false, "", ""},
        {"keys are case-sensitive", "Root=/a\n", false, "", ""},
        {"lines without = are skipped", "# note\n\nroot=/a\n", true, "/a", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        sdlfe::FamilyRecord record;
        EXPECT_EQ(sdlfe::parse_family_record(row.text, record), row.read);
        EXPECT_EQ(record.root, row.root);
        EXPECT_EQ(record.scope, row.scope);
    }
}

// An empty root is refused with a message. Empty fields are left out of the text, an empty date is
// filled with today's, and no .part file remains after success.
TEST_F(FamilyRecord, is_written_whole_with_todays_date_and_read_back)
{
    sdlfe::FamilyRecord record;
    std::string error;
    EXPECT_FALSE(sdlfe::write_family_record(record, error));
    EXPECT_EQ(error, "no root to record");

    record.root = "/games/Ironmark";
    ASSERT_TRUE(sdlfe::write_family_record(record, error)) << error;
    std::string text = fl3test::read_file(record_file());
    EXPECT_TRUE(std::regex_match(text, std::regex("root=/games/Ironmark\nat=\\d{4}-\\d{2}-\\d{2}\n"))) << text;
    EXPECT_FALSE(fs::exists(record_file().string() + ".part"));

    // Fields go in order root, scope, by, at; a given date is written as it stands instead of
    // today's.
    record = {"/other", "user", "launcher", "2024-05-31"};
    ASSERT_TRUE(sdlfe::write_family_record(record, error));
    EXPECT_EQ(fl3test::read_file(record_file()), "root=/other\nscope=user\nby=launcher\nat=2024-05-31\n");
    sdlfe::FamilyRecord read;
    ASSERT_TRUE(sdlfe::read_family_record(read));
    EXPECT_EQ(read.root, "/other");
    EXPECT_EQ(read.by, "launcher");
}

TEST_F(FamilyRecord, a_failed_write_keeps_the_old_record_and_names_the_file)
{
    std::string error;
    ASSERT_TRUE(sdlfe::write_family_record({"/first", "", "", "2024-01-01"}, error));
    const std::string old_text = fl3test::read_file(record_file());
    // The data write fails with ENOSPC, and the error names the .part file; a failing rename
    // instead names the record itself.
    qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(qxkit::fileops::Op::write_data, 1, ENOSPC));
    EXPECT_FALSE(sdlfe::write_family_record({"/second", "", "", ""}, error));
    EXPECT_EQ(error, "could not write " + record_file().string() + ".part");
    qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(qxkit::fileops::Op::rename, 1, EACCES));
    EXPECT_FALSE(sdlfe::write_family_record({"/second", "", "", ""}, error));
    EXPECT_EQ(error, "could not write " + record_file().string());
    // An empty hook restores normal file operations before the record is read back.
    qxkit::fileops::set_hook({});
    EXPECT_EQ(fl3test::read_file(record_file()), old_text);
    EXPECT_FALSE(fs::exists(record_file().string() + ".part"));
}

// A portable.txt in the program folder turns on portable mode, which moves the record into that
// folder's user-data. Setting a default PortableMode brings back the APPDATA location for later
// tests.
TEST_F(FamilyRecord, lives_in_the_portable_copy_when_there_is_one)
{
    fl3test::write_file(dir / "program" / "portable.txt", "");
    sdlfe::set_portable_mode(sdlfe::detect_portable_mode((dir / "program").string()));
    EXPECT_EQ(sdlfe::family_record_path(), (dir / "program" / "user-data" / "ironmark-root.txt").string());
    sdlfe::set_portable_mode(sdlfe::PortableMode());
    EXPECT_EQ(sdlfe::family_record_path(), record_file().string());
}

// With no record, the default under LOCALAPPDATA is used without a note. A recorded root that can
// be made is used. One under a regular file cannot be made, so the default is used and the note
// names both folders.
TEST_F(FamilyRecord, the_family_folder_for_an_install_passes_over_an_unusable_record)
{
    const std::string fallback = (dir / "local" / "Programs" / "Ironmark").string();
    std::string note;
    EXPECT_EQ(sdlfe::choose_family_folder(note), fallback);
    EXPECT_EQ(note, "");

    std::string error;
    ASSERT_TRUE(sdlfe::write_family_record({(dir / "mine").string(), "user", "launcher", ""}, error));
    EXPECT_EQ(sdlfe::choose_family_folder(note), (dir / "mine").string()) << "it can be made there";
    EXPECT_EQ(note, "");

    fl3test::write_file(dir / "a-file", "");
    const std::string blocked = (dir / "a-file" / "Ironmark").string();
    ASSERT_TRUE(sdlfe::write_family_record({blocked, "user", "launcher", ""}, error));
    EXPECT_EQ(sdlfe::choose_family_folder(note), fallback);
    EXPECT_EQ(note, "the recorded family folder " + blocked + " can't be made or written by this user: the default " +
                        fallback + " is used");
    EXPECT_EQ(sdlfe::default_family_folder(true), "");
    program_files.set("/opt/programs");
    EXPECT_EQ(sdlfe::default_family_folder(true), "/opt/programs/Ironmark");
}

// A folder qualifies when a path component is the family name, or when it lies under the default
// or the recorded family folder; a bare relative name does not.
TEST_F(FamilyRecord, a_folder_is_in_the_family_folder_by_name_record_or_default)
{
    EXPECT_TRUE(sdlfe::is_family_folder("/anywhere/Ironmark/games"));
    EXPECT_FALSE(sdlfe::is_family_folder("/anywhere/Other/games"));
    EXPECT_FALSE(sdlfe::is_family_folder("games"));
    EXPECT_TRUE(sdlfe::is_family_folder((dir / "local" / "Programs" / "Ironmark" / "games").string()));
    std::string error;
    ASSERT_TRUE(sdlfe::write_family_record({(dir / "family").string(), "", "", ""}, error));
    EXPECT_TRUE(sdlfe::is_family_folder((dir / "family" / "games").string()));
}

// Existing paths compare by identity, so a link equals its target. Missing paths compare after
// ".." is resolved, and an empty path matches nothing.
TEST_F(FamilyRecord, same_place_uses_identity_when_both_exist)
{
    fs::create_directories(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "link");
    EXPECT_TRUE(sdlfe::same_place(dir / "real", dir / "link"));
    EXPECT_TRUE(sdlfe::same_place(dir / "x" / ".." / "gone", dir / "gone"));
    EXPECT_FALSE(sdlfe::same_place(dir / "real", ""));
}

// The nearest existing folder is probed without creating the missing ones, and no probe file stays
// behind. A regular file on the way, or an empty path, gives false. trim_blanks cuts spaces, tabs,
// carriage returns and newlines at both ends.
TEST_F(FamilyRecord, can_make_or_write_judges_the_nearest_existing_folder)
{
    EXPECT_TRUE(qxkit::can_make_or_write((dir / "not" / "yet").string()));
    EXPECT_FALSE(fs::exists(dir / "not"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0) << "the probe is gone";
    fl3test::write_file(dir / "file", "");
    EXPECT_FALSE(qxkit::can_make_or_write((dir / "file" / "sub").string()));
    EXPECT_FALSE(qxkit::can_make_or_write(""));
    EXPECT_EQ(sdlfe::trim_blanks(" \t a b \r\n"), "a b");
}
