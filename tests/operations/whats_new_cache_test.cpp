/*
 * Exercises the per-game release-notes cache. write_notes_cache stores tag and body pairs as a
 * JSON array in a file named after the game key. read_notes_cache loads that file back and answers
 * read, missing or unreadable. plain_key_or_log screens keys before they become file names. Writes
 * go through a ".part" file, so fileops hooks that fail a write or rename can show the old file
 * surviving.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "operations/game_keys.h"
#include "operations/whats_new_cache.h"
#include "platform/file_ops.h"
#include "support/file_tree.h"
#include "support/temp_dir.h"

using upgrades::update::ReleaseNote;

TEST(WhatsNewCache, written_then_read_back_in_order)
{
    fl3test::TempDir dir;
    const std::string folder = sdlfe::whats_new_folder_in(dir.str());
    EXPECT_EQ(folder, dir.str() + "/whats-new");
    // The first body holds a newline, a quote and a backslash, and each must come out escaped in
    // the file; the second shows an empty body written as an empty string.
    const std::vector<ReleaseNote> notes = {{"v1.2.0", "## New\n- \"quoted\" \\ line"}, {"v1.1.0", ""}};
    std::string reason;
    ASSERT_TRUE(sdlfe::write_notes_cache(folder, "fl1", notes, reason)) << reason;
    // tree_of lists everything under the temp folder, so exactly these two entries prove the write
    // made its folder and left no part file behind.
    EXPECT_EQ(fl3test::tree_of(dir.path()), (std::set<std::string>{"whats-new/", "whats-new/fl1.json"}));
    EXPECT_EQ(fl3test::read_file(dir / "whats-new" / "fl1.json"),
              "[\n{\"tag_name\": \"v1.2.0\", \"body\": \"## New\\n- \\\"quoted\\\" \\\\ line\"},\n"
              "{\"tag_name\": \"v1.1.0\", \"body\": \"\"}\n]\n");

    // Starts non-empty, so the read must replace the list rather than append to it, leaving
    // exactly two notes.
    std::vector<ReleaseNote> read = {{"old", "old"}};
    ASSERT_EQ(sdlfe::read_notes_cache(folder, "fl1", read), sdlfe::NotesCacheRead::read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].tag, "v1.2.0");
    EXPECT_EQ(read[0].body, notes[0].body);
    EXPECT_EQ(read[1].tag, "v1.1.0");
}

TEST(WhatsNewCache, a_missing_file_keeps_the_notes_and_a_truncated_one_empties_them)
{
    fl3test::TempDir dir;
    std::vector<ReleaseNote> notes = {{"v1", "kept"}};
    // A missing file leaves the caller's list untouched, while a file cut off mid-string answers
    // unreadable and clears the list.
    EXPECT_EQ(sdlfe::read_notes_cache(dir.str(), "jf", notes), sdlfe::NotesCacheRead::missing);
    EXPECT_EQ(notes.size(), 1u);
    fl3test::write_file(dir / "jf.json", "[\n{\"tag_name\": \"v1.2.0\", \"body\": \"cut her");
    EXPECT_EQ(sdlfe::read_notes_cache(dir.str(), "jf", notes), sdlfe::NotesCacheRead::unreadable);
    EXPECT_TRUE(notes.empty());
}

TEST(WhatsNewCache, a_failed_write_or_move_keeps_the_old_cache)
{
    fl3test::TempDir dir;
    fl3test::FileOpsHookReset reset;
    fl3test::write_file(dir / "fl3.json", "old");
    for (qxkit::fileops::Op op : {qxkit::fileops::Op::write, qxkit::fileops::Op::rename}) {
        // Each pass fails one step of the replace, first the write and then the rename, with
        // ENOSPC; the reason must name the part file and the old content must stay.
        qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(op, 1, ENOSPC));
        std::string reason;
        EXPECT_FALSE(sdlfe::write_notes_cache(dir.str(), "fl3", {{"v2", "new"}}, reason));
        EXPECT_NE(reason.find("fl3.json.part"), std::string::npos) << reason;
        EXPECT_EQ(fl3test::read_file(dir / "fl3.json"), "old");
    }
    std::string reason;
    EXPECT_FALSE(sdlfe::write_notes_cache(sdlfe::whats_new_folder_in(""), "fl3", {{"v2", "new"}}, reason))
        << "no write folder: nothing is written into the current folder";
}

TEST(GameKeys, only_plain_keys_pass_and_the_others_are_logged_printably)
{
    testing::internal::CaptureStdout();
    EXPECT_TRUE(sdlfe::plain_key_or_log("ewkrm", "its release notes"));
    EXPECT_TRUE(sdlfe::plain_key_or_log("fl1-r_2", "its release notes"));
    EXPECT_FALSE(sdlfe::plain_key_or_log("../up", "its release notes"));
    // The newline inside the key is logged as '?', so the key cannot start a log line of its own.
    EXPECT_FALSE(sdlfe::plain_key_or_log("a\nfl3: launcher: forged", "its link"));
    EXPECT_FALSE(sdlfe::plain_key_or_log("", "its link"));
    EXPECT_TRUE(sdlfe::plain_key_or_log("Upper_Case-Key", "its link"));
    // A 97-character key of plain letters is still refused, so length alone can make a key not
    // plain.
    EXPECT_FALSE(sdlfe::plain_key_or_log(std::string(97, 'k'), "its link"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "fl3: launcher: games: the game key \"../up\" is not a plain key: its release notes skipped\n"
              "fl3: launcher: games: the game key \"a?fl3: launcher: forged\" is not a plain key: its link skipped\n"
              "fl3: launcher: games: the game key \"\" is not a plain key: its link skipped\n"
              "fl3: launcher: games: the game key \"" +
                  std::string(97, 'k') + "\" is not a plain key: its link skipped\n");
}
