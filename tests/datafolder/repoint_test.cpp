/*
 * Exercises the path-rewriting helpers and `repoint_file`. `repoint_path` and `is_within` work on
 * the `normal_text` form of each path, and `repoint_file` applies them to each `key=value` line of
 * a configuration file. The file tests check when a file is rewritten at all, that a failed
 * rewrite leaves the player's file as it was, that a symlink keeps pointing at its target, and
 * that it flushes again when the file already names the new folder. Failures are injected through
 * the `qxkit::fileops` hooks, and each hook is cleared again before the next step.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "datafolder/repoint.h"
#include "platform/file_ops.h"
#include "support/file_tree.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace qxkit::data_folder;

TEST(Repoint, values_under_the_old_folder_move_to_the_new_one)
{
    // A value is rewritten only when its normal form is the old folder or lies under it at a
    // separator. Relative values, values with a leading blank, quoted values and values whose case
    // differs are kept as given. For example, `/old/./a/../b` normalises to `/old/b` and becomes
    // `/new/b`.
    const struct {
        const char* label;
        const char* value;
        const char* result;
    } rows[] = {
        {"inside", "/old/Music", "/new/Music"},
        {"the folder itself", "/old", "/new"},
        {"the folder with a slash", "/old/", "/new"},
        {"a longer name beside it", "/older/y", "/older/y"},
        {"letter case differs", "/Old/y", "/Old/y"},
        {"dot parts are normalised", "/old/./a/../b", "/new/b"},
        {"doubled separators", "/old//b", "/new/b"},
        {"relative", "old/b", "old/b"},
        {"a leading blank", " /old/b", " /old/b"},
        {"quoted", "\"/old/b\"", "\"/old/b\""},
        {"empty", "", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(repoint_path(row.value, "/old", "/new"), row.result) << row.label;
    // With `/` as the old folder every absolute value is inside it: the rest, `/a/b`, is appended
    // to `/mnt`.
    EXPECT_EQ(repoint_path("/a/b", "/", "/mnt"), "/mnt/a/b") << "under the root";
    // The new folder is joined as given, so `/new/` plus the rest `/b` yields `/new//b`.
    EXPECT_EQ(repoint_path("/old/b", "/old", "/new/"), "/new//b") << "the callers give no trailing separator";
}

// The trailing separator is dropped before comparing. So `/a` counts as within `/a/`, but `/ab` is
// not within `/a` because the byte after the prefix is not a separator.
TEST(Repoint, within_compares_normal_texts_byte_for_byte)
{
    EXPECT_TRUE(is_within("/a/b", "/a"));
    EXPECT_TRUE(is_within("/a", "/a/"));
    EXPECT_TRUE(is_within("/anything", "/"));
    EXPECT_FALSE(is_within("/ab", "/a"));
    EXPECT_FALSE(is_within("/a", "/a/b"));
    EXPECT_EQ(normal_text("/a/./b//c/../"), "/a/b");
    // The root keeps its one slash instead of normalising to an empty text.
    EXPECT_EQ(normal_text("/"), "/");
}

TEST(Repoint, a_file_is_rewritten_whole_only_when_a_value_changed)
{
    fl3test::TempDir dir;
    const fs::path file = dir / "fl3.cfg";
    // Nothing here changes: `name = /old/x` has a blank before its value and the comment's value
    // is relative. The file therefore keeps its CRLF endings and its modification time, which
    // proves it was not rewritten.
    const std::string untouched = "volume=3\r\nname = /old/x\r\n# comment=relative\r\n";
    fl3test::write_file(file, untouched);
    auto stamp = fs::last_write_time(file);
    EXPECT_TRUE(repoint_file(file.string(), {{"/old", "/new"}}));
    EXPECT_EQ(fl3test::read_file(file), untouched);
    EXPECT_EQ(fs::last_write_time(file), stamp);

    fl3test::write_file(file, "install=/old/fl3\r\n\r\nno equals sign\r\nmusic=/mid/m\r\nlast=/old");
    // The pairs are applied in order, each one to the result of the last: `/old/fl3` becomes
    // `/mid/fl3` and then `/new/fl3`. Once any value changes, the whole file is written with LF
    // endings and a final newline, keeping blank lines and lines without `=`.
    EXPECT_TRUE(repoint_file(file.string(), {{"/old", "/mid"}, {"/mid", "/new"}}));
    EXPECT_EQ(fl3test::read_file(file), "install=/new/fl3\n\nno equals sign\nmusic=/new/m\nlast=/new\n");
    // A missing file counts as success and is not created.
    EXPECT_TRUE(repoint_file((dir / "missing.cfg").string(), {{"/old", "/new"}}));
    EXPECT_FALSE(fs::exists(dir / "missing.cfg"));
}

TEST(Repoint, a_failed_rewrite_leaves_the_players_file_as_it_was)
{
    fl3test::TempDir dir;
    const fs::path file = dir / "fl3.cfg";
    const std::string original = "install=/old/fl3\nvolume=3\n";
    // Each of the three operations fails on its first call with ENOSPC. The answer must be false,
    // the content unchanged, and the folder must hold only `fl3.cfg`, with no temporary file left
    // beside it.
    for (qxkit::fileops::Op op :
         {qxkit::fileops::Op::write, qxkit::fileops::Op::write_data, qxkit::fileops::Op::rename}) {
        fl3test::write_file(file, original);
        qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(op, 1, ENOSPC));
        EXPECT_FALSE(repoint_file(file.string(), {{"/old", "/new"}}));
        qxkit::fileops::set_hook({});
        EXPECT_EQ(fl3test::read_file(file), original);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << "nothing left beside it";
    }
}

// The rewrite goes through the link into `real/fl3.cfg`, and the link itself is not replaced by a
// plain file.
TEST(Repoint, a_linked_file_stays_a_link)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "real" / "fl3.cfg", "install=/old/a\n");
    fs::create_directory(dir / "data");
    fs::create_symlink(dir / "real" / "fl3.cfg", dir / "data" / "fl3.cfg");
    EXPECT_TRUE(repoint_file((dir / "data" / "fl3.cfg").string(), {{"/old", "/new"}}));
    EXPECT_TRUE(fs::is_symlink(dir / "data" / "fl3.cfg"));
    EXPECT_EQ(fl3test::read_file(dir / "real" / "fl3.cfg"), "install=/new/a\n");
}

// A file with nothing left to rewrite that names the new folder, or a path inside it, may be an
// earlier try's rewrite whose flush failed: it is flushed under its name and with its folder, and a
// flush that fails answers false, since a caller may delete the old folder once it answers true.
TEST(Repoint, a_file_that_names_the_new_folder_already_is_flushed_again)
{
    using qxkit::fileops::Act;
    using qxkit::fileops::Call;
    using qxkit::fileops::Op;
    fl3test::TempDir dir;
    const fs::path file = dir / "fl3.cfg";
    const struct {
        const char* label;
        const char* text;
        bool flushed;
    } rows[] = {
        {"the new folder itself", "install=/new\n", true},
        {"a path inside the new folder", "volume=3\nmusic=/new/Music\n", true},
        {"a path elsewhere", "music=/newer/Music\n", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        fl3test::write_file(file, row.text);
        fl3test::FileOpsHookReset reset;
        std::vector<Call> flushes;
        qxkit::fileops::set_hook([&](const Call& call) {
            if (call.op == Op::sync_file || call.op == Op::sync_folder)
                flushes.push_back(call);
            return Act{};
        });
        EXPECT_TRUE(repoint_file(file.string(), {{"/old", "/new"}}));
        EXPECT_EQ(fl3test::read_file(file), row.text);
        if (!row.flushed) {
            EXPECT_TRUE(flushes.empty());
            continue;
        }
        // The file is flushed first and then the folder that holds its name.
        ASSERT_EQ(flushes.size(), 2u);
        EXPECT_EQ(flushes[0].op, Op::sync_file);
        EXPECT_EQ(fs::path(flushes[0].path), file);
        EXPECT_EQ(flushes[1].op, Op::sync_folder);
        EXPECT_EQ(fs::path(flushes[1].path), dir.path());
        // A failing flush of either kind turns the answer to false, even though no value was
        // rewritten.
        for (Op failing : {Op::sync_file, Op::sync_folder}) {
            qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(failing, 1, EIO));
            EXPECT_FALSE(repoint_file(file.string(), {{"/old", "/new"}}));
        }
    }
}
