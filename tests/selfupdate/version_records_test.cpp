/*
 * Tests for two small files in a launcher's folder. launcher-version.txt holds the highest
 * launcher version started there, and note_launcher_version compares it with the running version
 * and answers whether this start is the first one, a higher version or nothing new.
 * launcher-updated.txt is the note that the launcher's own update leaves behind: write_update_note
 * writes it, and read_update_note parses it and removes it, so it is reported at most once. Both
 * writes are run with a failing file-operations hook to show that the old file survives.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/file_ops.h"
#include "selfupdate/version_records.h"
#include "support/file_tree.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using sdlfe::own::LauncherStart;

namespace {

const std::string version_head = "# The highest launcher version started here (docs/launcher.md, Counts)\n";

} // namespace

TEST(LauncherVersionRecord, what_a_start_reports_and_when_the_record_is_rewritten)
{
    struct Row {
        const char* label;
        const char* record; // nullptr: no file
        bool ran_before;
        bool had_update_note;
        LauncherStart start;
        std::string previous;
        std::string record_after;
    };
    const std::string written = version_head + "version=2.4.1\n";
    // A missing record gives "first" only when no launcher ran before and no update note is
    // present. A lower recorded version gives "higher", unless an update note marks this start as
    // the update's own. An equal or higher record is kept byte for byte, while any other case
    // rewrites the record to the header plus "version=2.4.1". In the CR LF row the last line,
    // 2.0.0, is below 2.4.1, and a "version" line without '=' counts as no record.
    const Row rows[] = {
        {"first start here", nullptr, false, false, LauncherStart::first, "", written},
        {"an older launcher ran here without the record", nullptr, true, false, LauncherStart::nothing_new, "",
         written},
        {"after the launcher's own update", nullptr, false, true, LauncherStart::nothing_new, "", written},
        {"a higher version by hand", "version=2.3.0\n", false, false, LauncherStart::higher, "2.3.0", written},
        {"a higher version after its own update", "version=2.3.0\n", false, true, LauncherStart::nothing_new, "2.3.0",
         written},
        {"the same version again", "version=2.4.1\n", true, false, LauncherStart::nothing_new, "2.4.1",
         "version=2.4.1\n"},
        {"a lower version", "version=3.0.0\n", true, false, LauncherStart::nothing_new, "3.0.0", "version=3.0.0\n"},
        {"written by hand with CR LF, last line wins", "# x\r\nversion=1.0\r\n\r\nversion=2.0.0\r\n", true, false,
         LauncherStart::higher, "2.0.0", written},
        {"no version line", "# nothing\nversion\n", false, false, LauncherStart::first, "", written},
    };
    for (const Row& row : rows) {
        fl3test::TempDir dir;
        if (row.record)
            fl3test::write_file(dir / "launcher-version.txt", row.record);
        // "stale" shows that `previous` is always overwritten: with the recorded version, or with
        // "" when there is none.
        std::string previous = "stale";
        EXPECT_EQ(sdlfe::own::note_launcher_version(dir.str(), row.ran_before, row.had_update_note, "2.4.1", &previous),
                  row.start)
            << row.label;
        EXPECT_EQ(previous, row.previous) << row.label;
        EXPECT_EQ(fl3test::read_file(dir / "launcher-version.txt"), row.record_after) << row.label;
    }

    std::string previous = "stale";
    // With no folder the answer is nothing_new, and `previous` is still cleared.
    EXPECT_EQ(sdlfe::own::note_launcher_version("", false, false, "2.4.1", &previous), LauncherStart::nothing_new);
    EXPECT_EQ(previous, "");
}

TEST(LauncherVersionRecord, a_failed_write_keeps_the_old_record)
{
    fl3test::TempDir dir;
    fl3test::FileOpsHookReset reset;
    fl3test::write_file(dir / "launcher-version.txt", "version=2.0.0\n");
    // The first rename fails with ENOSPC. The start is still reported as higher, and the folder
    // then holds only the old, unchanged record, with no other file left beside it.
    qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(qxkit::fileops::Op::rename, 1, ENOSPC));
    std::string previous;
    EXPECT_EQ(sdlfe::own::note_launcher_version(dir.str(), true, false, "2.4.1", &previous), LauncherStart::higher);
    EXPECT_EQ(fl3test::read_file(dir / "launcher-version.txt"), "version=2.0.0\n");
    EXPECT_EQ(fl3test::tree_of(dir.path()), std::set<std::string>{"launcher-version.txt"});
}

TEST(UpdateNote, written_then_read_once)
{
    fl3test::TempDir dir;
    // The fields are from, to and whether the update came from the first home: true writes
    // src=github and false writes src=mirror.
    sdlfe::own::write_update_note(dir.str(), {"2.3.0", "2.4.1", true});
    EXPECT_EQ(fl3test::read_file(dir / "launcher-updated.txt"),
              "# The launcher's own update, reported once by the new launcher (docs/launcher.md, Counts)\n"
              "from=2.3.0\nto=2.4.1\nsrc=github\n");
    sdlfe::own::UpdateNote note;
    ASSERT_TRUE(sdlfe::own::read_update_note(dir.str(), note));
    EXPECT_EQ(note.from, "2.3.0");
    EXPECT_EQ(note.to, "2.4.1");
    EXPECT_TRUE(note.from_first_home);
    EXPECT_FALSE(fs::exists(dir / "launcher-updated.txt"));
    // The first read removed the file, so a second read answers false and leaves `note` as the
    // first read filled it.
    EXPECT_FALSE(sdlfe::own::read_update_note(dir.str(), note)) << "reported at most once";
    EXPECT_EQ(note.to, "2.4.1") << "a missing note leaves the record as it was";

    sdlfe::own::write_update_note(dir.str(), {"2.3.0", "2.4.1", false});
    EXPECT_NE(fl3test::read_file(dir / "launcher-updated.txt").find("\nsrc=mirror\n"), std::string::npos);
}

TEST(UpdateNote, read_by_its_exact_lines)
{
    struct Row {
        const char* label;
        std::string text;
        bool answer;
        std::string from;
        std::string to;
        bool first_home;
    };
    // CR LF endings are accepted and later lines override earlier ones. A missing or empty "to"
    // makes the answer false, even though "from" was still read. Only a src of exactly "github",
    // lower case with no trailing space, sets from_first_home.
    const Row rows[] = {
        {"CR LF and later lines win", "from=1\r\nto=2\r\nto=2.4.1\r\nsrc=github\r\nsrc=mirror\r\n", true, "1", "2.4.1",
         true},
        {"no to line", "# c\nfrom=2.3.0\nsrc=github\n", false, "2.3.0", "", true},
        {"first home in capitals", "to=2.4.1\nsrc=GITHUB\n", true, "", "2.4.1", false},
        {"first home with a trailing space", "to=2.4.1\nsrc=github \n", true, "", "2.4.1", false},
        {"empty to", "to=\n", false, "", "", false},
    };
    for (const Row& row : rows) {
        fl3test::TempDir dir;
        fl3test::write_file(dir / "launcher-updated.txt", row.text);
        // Every field starts stale to show that each one is reset, to "" or false, when its line
        // is missing.
        sdlfe::own::UpdateNote note{"stale", "stale", true};
        EXPECT_EQ(sdlfe::own::read_update_note(dir.str(), note), row.answer) << row.label;
        EXPECT_EQ(note.from, row.from) << row.label;
        EXPECT_EQ(note.to, row.to) << row.label;
        EXPECT_EQ(note.from_first_home, row.first_home) << row.label;
        // The note is removed whatever the answer, so even a note that cannot be read is never
        // looked at again.
        EXPECT_FALSE(fs::exists(dir / "launcher-updated.txt")) << row.label << ": removed whatever it held";
    }
}

TEST(UpdateNote, a_failed_write_keeps_the_old_note)
{
    fl3test::TempDir dir;
    fl3test::FileOpsHookReset reset;
    fl3test::write_file(dir / "launcher-updated.txt", "to=2.4.0\n");
    // The first write fails with ENOSPC, and the old note stays as it was with no other file left
    // in the folder.
    qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(qxkit::fileops::Op::write, 1, ENOSPC));
    sdlfe::own::write_update_note(dir.str(), {"2.4.0", "2.4.1", true});
    EXPECT_EQ(fl3test::read_file(dir / "launcher-updated.txt"), "to=2.4.0\n");
    EXPECT_EQ(fl3test::tree_of(dir.path()), std::set<std::string>{"launcher-updated.txt"});
}
