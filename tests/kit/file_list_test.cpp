/*
 * Covers write_manifest, which walks a game folder and writes a "digest  path" line for each
 * listed file to rebuild-files.sha256; read_sums, which parses such text into SumLine records; and
 * list_own_files, which names a file a folder holds beyond those it ignores. The tests check
 * byte-order sorting, what is left out, reuse of known digests, folder spellings, the empty case,
 * failures through a file-operation hook and an unprivileged user, parsing rules and the own-file
 * check.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "common/sha256.h"
#include "kit/file_list.h"
#include "platform/file_ops.h"
#include "support/file_tree.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;
using qxkit::SumLine;

namespace {

std::string sum_of(const std::string& bytes) { return sdlfe::sha256_hex(bytes.data(), bytes.size()); }

// Writes the list for <dir>/game, passing rules, progress callback and cancel flag through; no
// known digests are given.
bool write_list(const fl3test::TempDir& dir, std::string* error, const std::vector<qxkit::LeaveOut>& rules = {},
                const qxkit::ListProgress& progress = {}, bool* canceled = nullptr)
{
    return qxkit::write_manifest(dir.str() + "/game", rules, progress, error, canceled);
}

} // namespace

TEST(FileList, lists_every_file_sorted_byte_for_byte)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "game/b.txt", "b");
    fl3test::write_file(dir / "game/A.txt", "A");
    fl3test::write_file(dir / "game/a/x.bin", "x");
    fl3test::write_file(dir / "game/a0", "0");
    fl3test::write_file(dir / "game/rebuild-files.sha256", "old list");
    fl3test::write_file(dir / "game/rebuild-files.sha256.part", "leftover");
    fl3test::write_file(dir / "game/sub/rebuild-files.sha256", "s");
    fl3test::write_file(dir / "game/Sub/.REBUILD-STAGING", "");
    fl3test::write_file(dir / "outside/o", "o");
    // Symbolic links to a folder and a file outside the game; neither is listed.
    fs::create_directory_symlink(dir / "outside", dir / "game/linked-folder");
    fs::create_symlink(dir / "outside/o", dir / "game/linked-file");

    std::vector<std::tuple<int, int, std::string>> calls;
    std::string error;
    // The lower-case rule also drops Sub/.REBUILD-STAGING, while the top-level list file and its
    // .part are left out without any rule.
    ASSERT_TRUE(write_list(dir, &error, {{".rebuild-staging", ""}}, [&](int index, int total, const std::string& path) {
        calls.emplace_back(index, total, path);
        return true;
    })) << error;
    // Byte order puts 'A' (0x41) before 'a' (0x61) and '/' (0x2F) before '0' (0x30), giving A.txt,
    // a/x.bin, a0, b.txt; a list file in a subfolder is an ordinary entry.
    const std::string expected = sum_of("A") + "  A.txt\n" + sum_of("x") + "  a/x.bin\n" + sum_of("0") + "  a0\n" +
                                 sum_of("b") + "  b.txt\n" + sum_of("s") + "  sub/rebuild-files.sha256\n";
    EXPECT_EQ(fl3test::read_file(dir / "game/rebuild-files.sha256"), expected);
    EXPECT_FALSE(fs::exists(dir / "game/rebuild-files.sha256.part"));
    // Five calls for five listed files, against a total of six that includes Sub/.REBUILD-STAGING.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls.back(), std::make_tuple(5, 6, std::string("sub/rebuild-files.sha256")))
        << "the left-out file still counts in the total";

    std::vector<SumLine> lines;
    // The written text parses back into the same five lines.
    ASSERT_TRUE(qxkit::read_sums(expected, &lines));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].path, "a/x.bin");
    EXPECT_EQ(lines[1].sha256, sum_of("x"));
}

TEST(FileList, known_digests_are_taken_for_the_files_the_folder_holds)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "game/a.pak", "a");
    fl3test::write_file(dir / "game/d/b.pak", "b");
    const qxkit::KnownDigests known = {{"a.pak", std::string(64, 'f')}, {"gone.pak", std::string(64, 'e')}};
    std::string error;
    // The fifth argument, the cancel flag, is null; the sixth passes the known digests.
    ASSERT_TRUE(qxkit::write_manifest(dir.str() + "/game", {}, {}, &error, nullptr, &known)) << error;
    EXPECT_EQ(fl3test::read_file(dir / "game/rebuild-files.sha256"),
              std::string(64, 'f') + "  a.pak\n" + sum_of("b") + "  d/b.pak\n")
        << "a known digest is not read again; a file it does not know is read; a name no file has is not listed";
}

TEST(FileList, the_same_list_however_the_folder_is_spelled)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "real/game/a.pak", "a");
    fl3test::write_file(dir / "real/game/d/e/b.pak", "b");
    fs::create_directory_symlink(dir / "real", dir / "link");
    const std::string expected = sum_of("a") + "  a.pak\n" + sum_of("b") + "  d/e/b.pak\n";
    // A trailing slash, a ./ part, a d/.. part and a link to the parent all name one folder; each
    // must write to real/game with the same relative paths.
    for (const std::string& spelling : {dir.str() + "/real/game", dir.str() + "/real/game/", dir.str() + "/real/./game",
                                        dir.str() + "/real/game/d/..", dir.str() + "/link/game"}) {
        std::string error;
        ASSERT_TRUE(qxkit::write_manifest(spelling, {}, {}, &error, nullptr)) << spelling << ": " << error;
        EXPECT_EQ(fl3test::read_file(dir / "real/game/rebuild-files.sha256"), expected) << spelling;
    }
}

TEST(FileList, an_empty_folder_gives_an_empty_list)
{
    fl3test::TempDir dir;
    fs::create_directories(dir / "game");
    std::string error;
    ASSERT_TRUE(write_list(dir, &error)) << error;
    // An empty folder still gets a list file, with no lines.
    EXPECT_TRUE(fs::exists(dir / "game/rebuild-files.sha256"));
    EXPECT_EQ(fl3test::read_file(dir / "game/rebuild-files.sha256"), "");
}

TEST(FileList, any_failure_keeps_the_earlier_list)
{
    fl3test::FileOpsHookReset reset;
    fl3test::TempDir dir;
    fl3test::write_file(dir / "game/a", "a");
    fl3test::write_file(dir / "game/b", "b");
    fl3test::write_file(dir / "game/rebuild-files.sha256", "earlier\n");
    const std::string list = dir.str() + "/game/rebuild-files.sha256";
    std::string error;
    bool canceled = false;

    // A callback that refuses at once cancels; the flag and "cancelled" tell this apart from the
    // failures below.
    EXPECT_FALSE(write_list(
        dir, &error, {}, [](int, int, const std::string&) { return false; }, &canceled));
    EXPECT_EQ(error, "cancelled");
    EXPECT_TRUE(canceled);

    struct Row {
        const char* label;
        qxkit::fileops::Op op;
    };
    const Row rows[] = {
        {"the part cannot be made", qxkit::fileops::Op::write},
        {"the disk is full", qxkit::fileops::Op::write_data},
        {"the rename fails", qxkit::fileops::Op::rename},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row makes one file operation fail with ENOSPC; all give the same message naming the
        // list, and no .part is left.
        qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(row.op, 1, ENOSPC));
        EXPECT_FALSE(write_list(dir, &error, {}, {}, &canceled));
        EXPECT_EQ(error, "Could not write " + list);
        EXPECT_FALSE(canceled);
        EXPECT_FALSE(fs::exists(list + ".part"));
    }
    // Cleared so that only the unreadable file fails next.
    qxkit::fileops::set_hook({});

    // A file this user cannot read. Root reads anything, so then the list is made as another user.
    fs::permissions(dir / "game/b", fs::perms::none);
    // Returns "written" on success or the error text; the error names the file relative to the
    // folder.
    const std::string unreadable = fl3test::as_unprivileged(dir.path(), [&] {
        std::string text;
        return write_list(dir, &text) ? std::string("written") : text;
    });
    EXPECT_EQ(unreadable, "Could not read b");

    EXPECT_FALSE(qxkit::write_manifest(dir.str() + "/missing", {}, {}, &error, nullptr));
    // rfind(prefix, 0) == 0 checks that the message starts with the prefix; what follows the colon
    // is not checked.
    EXPECT_EQ(error.rfind("Could not list " + dir.str() + "/missing: ", 0), 0u) << error;
    // After the cancel, three write failures, the unreadable file and the missing folder, the
    // earlier list is unchanged.
    EXPECT_EQ(fl3test::read_file(list), "earlier\n");
}

TEST(FileList, reads_only_well_formed_lists)
{
    const std::string digest(64, 'a');
    const std::string upper(64, 'A');
    std::vector<SumLine> lines;
    // Accepts a " *" marker before the path, CRLF endings, upper-case hex, a blank line and a last
    // line without a newline; the blank line adds no entry.
    ASSERT_TRUE(qxkit::read_sums(digest + " *a/b\r\n" + upper + "  c\n\n" + digest + "  d", &lines));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].path, "a/b");
    EXPECT_EQ(lines[1].sha256, digest);
    EXPECT_EQ(lines[2].path, "d");
    // Empty text is a valid, empty list.
    EXPECT_TRUE(qxkit::read_sums("", &lines));
    EXPECT_TRUE(lines.empty());

    struct Row {
        const char* label;
        std::string line;
    };
    const Row rows[] = {
        {"63 digits", std::string(63, 'a') + "  x"},
        {"a single space", digest + " x"},
        {"a backslash", digest + "  a\\b"},
        {"a .. part", digest + "  a/../b"},
        {"a leading slash", digest + "  /a"},
        {"not hexadecimal", std::string(63, 'a') + "g  x"},
        {"no path", digest + "  "},
    };
    // Each bad line follows a good one; the whole read fails and lines stays empty, so no partial
    // list comes back.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        lines.clear();
        EXPECT_FALSE(qxkit::read_sums(digest + "  fine\n" + row.line + "\n", &lines));
        EXPECT_TRUE(lines.empty());
    }
}

TEST(FileList, tells_whether_a_folder_holds_anything_of_its_own)
{
    fl3test::TempDir dir;
    const std::string game = dir.str() + "/game";
    fl3test::write_file(dir / "game/rebuild-game.txt", "r");
    fl3test::write_file(dir / "game/.DS_Store", "");
    fl3test::write_file(dir / "game/qxkit-note.txt", "");
    fs::create_directories(dir / "game/user-data");
    bool unreadable = true;
    // rebuild-game.txt, .DS_Store, qxkit-note.txt and the named user-data folder are not counted,
    // and a readable folder sets unreadable to false.
    EXPECT_EQ(qxkit::list_own_files(game, "", {"user-data"}, &unreadable), "");
    EXPECT_FALSE(unreadable);

    fl3test::write_file(dir / "game/Ferro3.exe", "p");
    // The second argument names a file, relative to the folder, that is not counted.
    EXPECT_EQ(qxkit::list_own_files(game, "Ferro3.exe", {"user-data"}, nullptr), "");
    fs::create_symlink(dir / "game/Ferro3.exe", dir / "other-name");
    EXPECT_EQ(qxkit::list_own_files(game, "../other-name", {"user-data"}, nullptr), "")
        << "the same file under another path is skipped too";
    // With nothing to skip, the same file is reported by name.
    EXPECT_EQ(qxkit::list_own_files(game, "", {"user-data"}, nullptr), "Ferro3.exe");

    fs::remove(dir / "game/Ferro3.exe");
    fs::rename(dir / "game/rebuild-game.txt", dir / "game/REBUILD-GAME.TXT");
    // Upper-case REBUILD-GAME.TXT is reported, so that name is ignored only in its exact case.
    EXPECT_EQ(qxkit::list_own_files(game, "", {"user-data"}, nullptr), "REBUILD-GAME.TXT");

    // A missing folder gives no name and sets unreadable.
    EXPECT_EQ(qxkit::list_own_files(dir.str() + "/missing", "", {}, &unreadable), "");
    EXPECT_TRUE(unreadable);
}
