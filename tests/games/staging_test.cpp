/*
 * Tests unpack_zip and clear_marked_folder. unpack_zip unpacks an archive into a staging folder
 * that it marks with ".rebuild-staging", removes a single folder that wraps everything, refuses
 * names that reach outside, skips links and devices, keeps execute bits, and reports progress and
 * failures. clear_marked_folder deletes a folder when it carries the given mark, is empty or is
 * missing, and refuses anything else. Failures are forced through the file-operation hooks and
 * run_stopped_at, which stops a child at each step so tests can check what a half-finished run
 * leaves.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <filesystem>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "games/staging.h"
#include "platform/file_ops.h"
#include "support/archive_maker.h"
#include "support/crash.h"
#include "support/file_tree.h"
#include "support/mounts.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;
using fl3test::ArchiveEntry;
using fl3test::ArchiveFormat;
using fl3test::file_entry;
using fl3test::folder_entry;
using sdlfe::games::clear_marked_folder;
using sdlfe::games::unpack_zip;

namespace {

// The outcome of one unpack: success, the error text and the staging folder's listing, in which
// folders end in '/'.
struct Unpacked {
    bool ok = false;
    std::string error;
    std::set<std::string> tree;
};

// Every row writes its archive to the same release.zip, whatever the format, and unpacks into
// games/.incoming.
Unpacked unpack(const fl3test::TempDir& dir, const std::vector<ArchiveEntry>& entries,
                ArchiveFormat format = ArchiveFormat::zip)
{
    const std::string zip = (dir / "release.zip").string();
    fl3test::make_archive(zip, entries, format);
    const fs::path staging = dir / "games/.incoming";
    std::string error;
    (void)clear_marked_folder(staging, ".rebuild-staging", error);
    Unpacked result;
    result.ok = unpack_zip(zip, staging, {}, result.error);
    result.tree = fl3test::tree_of(staging);
    return result;
}

} // namespace

TEST(Unpack, drops_one_folder_that_wraps_the_whole_zip)
{
    fl3test::TempDir dir;
    using Tree = std::set<std::string>;
    struct Row {
        const char* label;
        std::vector<ArchiveEntry> entries;
        Tree tree;
    };
    const Row rows[] = {
        {"wrapper with its own entry",
         {folder_entry("Game-1.2/"), file_entry("Game-1.2/bin/x", "x"), file_entry("Game-1.2/readme", "r")},
         {".rebuild-staging", "bin/", "bin/x", "readme"}},
        {"wrapper without its own entry", {file_entry("Game-1.2/bin/x", "x")}, {".rebuild-staging", "bin/", "bin/x"}},
        {"two top folders",
         {file_entry("a/x", "x"), file_entry("b/y", "y")},
         {".rebuild-staging", "a/", "a/x", "b/", "b/y"}},
        {"letter case counts",
         {file_entry("Game/x", "x"), file_entry("game/y", "y")},
         {".rebuild-staging", "Game/", "Game/x", "game/", "game/y"}},
        {"a lone file is no wrapper", {file_entry("readme.txt", "r")}, {".rebuild-staging", "readme.txt"}},
        {"a file beside the folder", {file_entry("Game/x", "x"), file_entry("Game", "g")}, {}},
        {"doubled slashes", {file_entry("a", "a"), file_entry("c//d", "d")}, {".rebuild-staging", "a", "c/", "c/d"}},
        {"only a rooted name: the empty wrapper goes", {file_entry("/x", "x")}, {".rebuild-staging", "x"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Unpacked result = unpack(dir, row.entries);
        // An empty expected tree marks the row where "Game" is both a file and a folder, which
        // must fail.
        if (row.tree.empty()) {
            EXPECT_FALSE(result.ok) << "the same name as file and folder cannot both be written";
            continue;
        }
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.tree, row.tree);
        for (const ArchiveEntry& entry : row.entries) {
            // Drops everything up to the first '/'. With no '/', find gives npos and npos + 1
            // wraps to 0, so "readme.txt" keeps its whole name.
            std::string name = entry.name.substr(entry.name.find('/') + 1);
            // Only files whose stripped name is in the expected tree are read back. In rows with
            // no wrapper, "a/x" becomes "x", which is not in the tree, so it is skipped.
            if (entry.kind == ArchiveEntry::Kind::file && row.tree.count(name))
                EXPECT_EQ(fl3test::read_file(dir / "games/.incoming" / name), entry.data) << name;
        }
    }
}

TEST(Unpack, refuses_names_outside_its_folder_and_keeps_what_came_before)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "games/x", "player's file");
    // Each name is refused after "a" has already been written. The error names it, "a" stays, and
    // the player's games/x beside the staging folder is not touched.
    const char* names[] = {"../x", "a/../../x", "a/./b", "D:x", "/x", "//server/x", "..", "a/.."};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Unpacked result = unpack(dir, {file_entry("a", "first"), file_entry(name, "evil")});
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, std::string("the zip names a file outside its folder (") + name + "): not installed");
        EXPECT_EQ(result.tree, (std::set<std::string>{".rebuild-staging", "a"}));
        EXPECT_EQ(fl3test::read_file(dir / "games/x"), "player's file");
    }
    // Backslashes are separators: the name is judged in its '/' form.
    Unpacked result = unpack(dir, {file_entry("a", "first"), file_entry("..\\x", "evil")});
    EXPECT_EQ(result.error, "the zip names a file outside its folder (../x): not installed");
    // A backslash inside a name becomes a folder separator: "sub\y" unpacks as sub/y.
    result = unpack(dir, {file_entry("a", "first"), file_entry("sub\\y", "y")});
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.tree.count("sub/y"));
}

TEST(Unpack, skips_links_and_devices_and_touches_nothing_they_name)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "outside/keep.txt", "player's file");
    const std::string outside = (dir / "outside").string();
    // Two symbolic links, one to a folder outside and one climbing out to keep.txt, are left out,
    // and nothing is written through them.
    Unpacked zip = unpack(dir, {file_entry("a", "a"), fl3test::link_entry("link", outside),
                                fl3test::link_entry("up", "../../outside/keep.txt")});
    EXPECT_TRUE(zip.ok) << zip.error;
    EXPECT_EQ(zip.tree, (std::set<std::string>{".rebuild-staging", "a"}));

    // Other formats come through the same reader even under a .zip name.
    Unpacked tar = unpack(dir,
                          {file_entry("a", "a"),
                           {"hard", "a", ArchiveEntry::Kind::hardlink, 0644},
                           {"dev", "", ArchiveEntry::Kind::device, 0644},
                           {"keep-link", "../../outside/keep.txt", ArchiveEntry::Kind::hardlink, 0644}},
                          ArchiveFormat::tar);
    EXPECT_TRUE(tar.ok) << tar.error;
    EXPECT_EQ(tar.tree, (std::set<std::string>{".rebuild-staging", "a"}));
    EXPECT_EQ(fl3test::read_file(dir / "outside/keep.txt"), "player's file");
}

TEST(Unpack, refuses_names_that_cannot_be_read)
{
    // The program runs in a UTF-8 locale, where libarchive decodes names or gives none.
    std::setlocale(LC_ALL, "C.UTF-8");
    fl3test::TempDir dir;
    for (ArchiveFormat format : {ArchiveFormat::zip, ArchiveFormat::tar}) {
        SCOPED_TRACE(static_cast<int>(format));
        // The second name holds a byte sequence the UTF-8 locale cannot decode, which makes the
        // whole unpack fail in both formats.
        Unpacked result = unpack(dir, {file_entry("ok.txt", "a"), file_entry("caf\xe9.txt", "b")}, format);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, "the zip holds a file whose name cannot be read: not installed");
    }
    // A name whose bytes are valid UTF-8 is unpacked under the same bytes.
    Unpacked utf8 = unpack(dir, {file_entry("caf\xc3\xa9.txt", "b")});
    EXPECT_TRUE(utf8.ok) << utf8.error;
    EXPECT_TRUE(utf8.tree.count("caf\xc3\xa9.txt"));
}

TEST(Unpack, keeps_execute_bits_and_nothing_more)
{
    fl3test::TempDir dir;
    // The three entries' modes test the owner execute bit being kept, no execute bit being added,
    // and the setuid, setgid and world-write bits being dropped.
    Unpacked result = unpack(dir, {file_entry("Game/Ferro3.exe", "program", 0755),
                                   file_entry("Game/data.pak", "data", 0644), file_entry("Game/setuid", "s", 04777)});
    ASSERT_TRUE(result.ok) << result.error;
    struct stat info {};
    ASSERT_EQ(stat((dir / "games/.incoming/Ferro3.exe").c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
    ASSERT_EQ(stat((dir / "games/.incoming/data.pak").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0111, 0u);
    ASSERT_EQ(stat((dir / "games/.incoming/setuid").c_str(), &info), 0);
    // Only those three bits are checked for the 04777 entry; its execute bits are not.
    EXPECT_EQ(info.st_mode & (S_ISUID | S_ISGID | S_IWOTH), 0u);
}

TEST(Unpack, reports_empty_unreadable_and_misnamed_files)
{
    fl3test::TempDir dir;
    const fs::path staging = dir / "staging";
    std::string error;

    // An archive with no entries is an error of its own, not a success with nothing unpacked.
    fl3test::make_archive(dir / "empty.zip", {});
    EXPECT_FALSE(unpack_zip((dir / "empty.zip").string(), staging, {}, error));
    EXPECT_EQ(error, "the zip is empty");

    // Plain text cannot be opened as an archive; the error starts with a fixed prefix and then the
    // library's reason.
    fl3test::write_file(dir / "text.zip", "not a zip at all, just some words");
    EXPECT_FALSE(unpack_zip((dir / "text.zip").string(), staging, {}, error));
    EXPECT_EQ(error.rfind("the zip could not be opened (", 0), 0u) << error;

    fl3test::write_file(dir / "nothing.zip", "");
    EXPECT_FALSE(unpack_zip((dir / "nothing.zip").string(), staging, {}, error));
    EXPECT_FALSE(error.empty());

    // Data that does not compress, damaged in the middle of the second entry's data.
    std::string data(5000, 'a');
    // A linear congruential sequence fills the data so it does not compress, which puts the
    // damaged bytes inside x's data as written.
    std::uint32_t seed = 1;
    for (char& byte : data) {
        seed = seed * 1103515245 + 12345;
        byte = static_cast<char>(seed >> 16);
    }
    fl3test::make_archive(dir / "damaged.zip", {file_entry("first", "1"), file_entry("x", data)});
    std::string bytes = fl3test::read_file(dir / "damaged.zip");
    // The search starts at offset 4, past the first entry's local file header at 0, so it finds
    // the second entry's header.
    std::size_t at = bytes.find("PK\x03\x04", 4);
    ASSERT_NE(at, std::string::npos);
    // XORs 200 bytes, from 1000 to 1199 past that header, which lies inside x's 5000 data bytes;
    // the first entry stays whole.
    for (std::size_t i = at + 1000; i < at + 1200; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    fl3test::write_file(dir / "damaged.zip", bytes);
    EXPECT_FALSE(unpack_zip((dir / "damaged.zip").string(), staging, {}, error));
    EXPECT_EQ(error.rfind("could not unpack x (", 0), 0u) << error;

    // A cut zip has no central directory to read.
    fl3test::write_file(dir / "cut.zip", bytes.substr(0, bytes.size() / 2));
    EXPECT_FALSE(unpack_zip((dir / "cut.zip").string(), staging, {}, error));
    EXPECT_FALSE(error.empty());

    // A valid archive named .exe is refused by its name alone. The staging mark is still written
    // first, as the next check shows.
    fl3test::make_archive(dir / "setup.exe", {file_entry("a", "a")});
    EXPECT_FALSE(unpack_zip((dir / "setup.exe").string(), staging, {}, error));
    EXPECT_EQ(error, "the launcher installs a game's .zip on Windows (not its Setup): setup.exe");
    EXPECT_TRUE(fs::exists(staging / ".rebuild-staging"));

    // The extension check ignores letter case, and a name that is just ".zip" passes.
    for (const char* name : {"GAME.ZIP", ".zip"}) {
        SCOPED_TRACE(name);
        fl3test::make_archive(dir / name, {file_entry("a", "a")});
        EXPECT_TRUE(unpack_zip((dir / name).string(), staging, {}, error)) << error;
    }
}

TEST(Unpack, writes_its_mark_and_reports_progress_per_file)
{
    fl3test::TempDir dir;
    const std::string zip = (dir / "r.zip").string();
    std::vector<ArchiveEntry> entries;
    for (int i = 0; i < 5; ++i)
        entries.push_back(file_entry("Game/f" + std::to_string(i), std::string(30000, static_cast<char>('a' + i))));
    // Stored entries with no compression give the progress callback one call per file, 30000 bytes
    // each.
    fl3test::make_archive(zip, entries, ArchiveFormat::zip_stored);

    std::vector<double> fractions;
    std::string error;
    ASSERT_TRUE(unpack_zip(
        zip, dir / "s",
        [&](double fraction, const std::string& stage) {
            EXPECT_EQ(stage, "Unpacking");
            fractions.push_back(fraction);
            return true;
        },
        error))
        << error;
    // Five calls for five files, strictly rising, with the last between 0.9 and 1.0.
    ASSERT_EQ(fractions.size(), 5u);
    for (std::size_t i = 1; i < fractions.size(); ++i)
        EXPECT_GT(fractions[i], fractions[i - 1]);
    EXPECT_GT(fractions.back(), 0.9);
    EXPECT_LE(fractions.back(), 1.0);
    EXPECT_EQ(fl3test::read_file(dir / "s/.rebuild-staging"), "being installed by the launcher\n");
    // f3 is the fourth file, filled with 'a' + 3.
    EXPECT_EQ(fl3test::read_file(dir / "s/f3"), std::string(30000, 'd'));

    // The callback refuses on its first call, after f0 has been written. f0 stays whole and
    // nothing further is written.
    ASSERT_FALSE(unpack_zip(
        zip, dir / "c", [](double, const std::string&) { return false; }, error));
    EXPECT_EQ(error, "canceled");
    EXPECT_EQ(fl3test::tree_of(dir / "c"), (std::set<std::string>{".rebuild-staging", "f0"}));
    EXPECT_EQ(fl3test::read_file(dir / "c/f0"), std::string(30000, 'a'));
}

TEST(Unpack, a_disk_that_fills_gives_the_reason_and_the_folder_clears)
{
    fl3test::FileOpsHookReset reset;
    fl3test::TempDir dir;
    const std::string zip = (dir / "r.zip").string();
    // "a" is 3 MiB, so writing its data takes more than one write_data call for the hook to count.
    fl3test::make_archive(zip, {file_entry("Game/a", std::string(3 << 20, 'a')), file_entry("Game/b", "b")});
    fl3test::write_file(dir / "games/keep.txt", "player's file");
    const fs::path staging = dir / "games/.incoming";
    // The system's own words for a full disk, which the errors must carry.
    const std::string full = qxkit::fileops::error_text(ENOSPC);

    struct Row {
        const char* label;
        qxkit::fileops::Op op;
        int from;
        std::string error;
    };
    // The write that fails first is the mark, then the first file's creation, then "a"'s data,
    // each with ENOSPC. The hook counts each operation from 1.
    const Row rows[] = {
        {"the mark", qxkit::fileops::Op::write, 1, "could not write in " + staging.string()},
        {"the first file", qxkit::fileops::Op::write, 2,
         "could not write " + (staging / "a").string() + " (" + full + ")"},
        {"inside a file", qxkit::fileops::Op::write_data, 3, "could not unpack Game/a (" + full + ")"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(row.op, row.from, ENOSPC));
        std::string error;
        EXPECT_FALSE(unpack_zip(zip, staging, {}, error));
        EXPECT_EQ(error, row.error);
        // The hook is cleared before the clearing, so the cleanup's own file operations go
        // through.
        qxkit::fileops::set_hook({});
        // What the installer does next: clear the staging folder.
        std::string reason;
        EXPECT_TRUE(clear_marked_folder(staging, ".rebuild-staging", reason)) << reason;
        EXPECT_FALSE(fs::exists(staging));
        // Only the player's file is left in games after each row.
        EXPECT_EQ(fl3test::tree_of(dir / "games"), (std::set<std::string>{"keep.txt"}));
    }
}

TEST(Unpack, a_stop_at_any_step_leaves_a_folder_the_next_try_clears)
{
    fl3test::TempDir dir;
    const std::string zip = (dir / "r.zip").string();
    fl3test::make_archive(zip, {file_entry("Game/a", "a"), file_entry("Game/sub/b", "b")});
    fl3test::write_file(dir / "games/keep.txt", "player's file");
    const fs::path staging = dir / "games/.incoming";
    // k counts the step at which the child is stopped. The loop ends once the child runs to
    // completion; more than four steps are expected before that.
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        // unpack_zip_into does the whole unpack in the child, which is cut off at step k.
        fl3test::ChildEnd end = fl3test::run_stopped_at(k, [&] {
            std::string error;
            return sdlfe::games::unpack_zip_into(zip, staging.string(), error);
        });
        std::string reason;
        // Whatever a stop at step k left must still carry its mark, so a later clearing removes
        // it.
        EXPECT_TRUE(clear_marked_folder(staging, ".rebuild-staging", reason)) << reason;
        EXPECT_EQ(fl3test::tree_of(dir / "games"), (std::set<std::string>{"keep.txt"}));
        if (end != fl3test::ChildEnd::stopped) {
            EXPECT_EQ(end, fl3test::ChildEnd::finished);
            EXPECT_GT(k, 4);
            break;
        }
    }
}

TEST(StagingFolder, clears_only_what_carries_the_mark)
{
    fl3test::TempDir dir;
    const fs::path incoming = dir / ".incoming";
    std::string error;

    // A missing folder counts as cleared.
    EXPECT_TRUE(clear_marked_folder(incoming, ".rebuild-staging", error)) << "nothing there";

    fl3test::write_file(incoming / ".rebuild-staging", "");
    fl3test::write_file(incoming / "sub/file", "x");
    EXPECT_TRUE(clear_marked_folder(incoming, ".rebuild-staging", error)) << error;
    EXPECT_FALSE(fs::exists(incoming));

    // The game record works as a mark too, when it is the one asked for.
    fl3test::write_file(incoming / "rebuild-game.txt", "key=fl3\n");
    EXPECT_TRUE(clear_marked_folder(incoming, "rebuild-game.txt", error)) << error;
    EXPECT_FALSE(fs::exists(incoming));

    // An empty folder without a mark is still removed.
    fs::create_directories(incoming);
    EXPECT_TRUE(clear_marked_folder(incoming, ".rebuild-staging", error)) << "an empty folder holds nothing";
    EXPECT_FALSE(fs::exists(incoming));

    const std::string in_the_way =
        incoming.string() + " is in the way and is not the launcher's: move it and try again";
    struct Row {
        const char* label;
        std::function<void()> make;
    };
    // Refusals: a folder without the asked-for mark, a plain file, a link to a marked folder
    // elsewhere, and a folder that carries only the other mark.
    const Row rows[] = {
        {"a folder without the mark", [&] { fl3test::write_file(incoming / "save.dat", "mine"); }},
        {"a file", [&] { fl3test::write_file(incoming, "mine"); }},
        {"a link to a marked folder",
         [&] {
             fl3test::write_file(dir / "elsewhere/.rebuild-staging", "");
             fl3test::write_file(dir / "elsewhere/save.dat", "mine");
             // The link itself sits at `incoming`; its target carries the mark, yet it must be
             // refused and the target left whole.
             fs::create_directory_symlink(dir / "elsewhere", incoming);
         }},
        {"the other mark", [&] { fl3test::write_file(incoming / "rebuild-game.txt", "mine"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        row.make();
        // The listing of the whole temporary folder, so a change anywhere, including through the
        // link, would show.
        std::set<std::string> before = fl3test::tree_of(dir.path());
        error.clear();
        EXPECT_FALSE(clear_marked_folder(incoming, ".rebuild-staging", error));
        EXPECT_EQ(error, in_the_way);
        EXPECT_EQ(fl3test::tree_of(dir.path()), before);
        // Removes this row's folder, file or link, and the link's target, before the next row
        // builds its own.
        fs::remove_all(incoming);
        fs::remove_all(dir / "elsewhere");
    }
}

TEST(StagingFolder, unpack_into_clears_a_leftover_first)
{
    fl3test::TempDir dir;
    const std::string zip = (dir / "r.zip").string();
    fl3test::make_archive(zip, {file_entry("new", "n")});
    // A marked leftover from an earlier try, with a file "old" in it.
    fl3test::write_file(dir / "s/.rebuild-staging", "");
    fl3test::write_file(dir / "s/old", "o");
    std::string error;
    ASSERT_TRUE(sdlfe::games::unpack_zip_into(zip, (dir / "s").string(), error)) << error;
    // Only the mark and the new file are there, so the leftover was cleared before unpacking.
    EXPECT_EQ(fl3test::tree_of(dir / "s"), (std::set<std::string>{".rebuild-staging", "new"}));
    EXPECT_TRUE(sdlfe::games::clear_staging_folder((dir / "s").string()));
    EXPECT_FALSE(fs::exists(dir / "s"));

    fl3test::write_file(dir / "mine/file", "x");
    // An unmarked folder is refused as the target, and its file is kept.
    EXPECT_FALSE(sdlfe::games::unpack_zip_into(zip, (dir / "mine").string(), error));
    EXPECT_EQ(fl3test::read_file(dir / "mine/file"), "x");
}

// A folder being deleted carries ".rebuild-staging" whichever mark it is cleared by: the marks go
// after everything else, the deletion mark last, so a stop leaves it known for what it is.
TEST(StagingFolder, a_clearing_stopped_at_any_step_leaves_it_marked_or_gone)
{
    const struct {
        const char* label;
        const char* marker; // cleared by it
    } rows[] = {
        {"a staging folder", ".rebuild-staging"},
        {"a copy being deleted, cleared by its record", "rebuild-game.txt"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        fl3test::TempDir dir;
        const fs::path incoming = dir / ".incoming";
        for (int k = 1;; ++k) {
            SCOPED_TRACE(k);
            // The folder is rebuilt for each k with both marks, a nested file and a loose file.
            fl3test::write_file(incoming / ".rebuild-staging", "");
            fl3test::write_file(incoming / "rebuild-game.txt", "game=fl3\n");
            fl3test::write_file(incoming / "a/b/file", "x");
            fl3test::write_file(incoming / "z.bin", "y");
            fl3test::ChildEnd end = fl3test::run_stopped_at(k, [&] {
                std::string error;
                return clear_marked_folder(incoming, row.marker, error);
            });
            // After a stop the folder is either gone, empty, or still carrying ".rebuild-staging",
            // whichever mark the clearing was asked to use.
            if (fs::exists(incoming))
                EXPECT_TRUE(fs::exists(incoming / ".rebuild-staging") || fs::is_empty(incoming))
                    << "a half-cleared folder lost its mark";
            std::string error;
            // A following full clearing always finishes the job.
            EXPECT_TRUE(clear_marked_folder(incoming, row.marker, error)) << error;
            EXPECT_FALSE(fs::exists(incoming));
            if (end != fl3test::ChildEnd::stopped) {
                EXPECT_EQ(end, fl3test::ChildEnd::finished);
                break;
            }
        }
    }
}

// A folder that cannot be listed (no read right) is not taken for emptied: its marks would go while
// its files stay, and a copy being deleted would pass for one a carry-over set aside.
TEST(StagingFolder, a_folder_that_cannot_be_listed_keeps_its_marks)
{
    fl3test::TempDir dir;
    const fs::path aside = dir / ".fl3.old";
    fl3test::write_file(aside / ".rebuild-staging", "");
    fl3test::write_file(aside / "rebuild-game.txt", "game=fl3\n");
    fl3test::write_file(aside / "data/a.pak", "a");
    const std::set<std::string> before = fl3test::tree_of(dir.path());
    // Write and search rights without read rights: the folder's entries can be reached by name but
    // not listed.
    fs::permissions(aside, fs::perms::owner_write | fs::perms::owner_exec);
    // A folder's rights do not bind the superuser: the clearing runs as an ordinary user.
    const std::string error = fl3test::as_unprivileged(dir.path(), [&] {
        std::string reason;
        return clear_marked_folder(aside, "rebuild-game.txt", reason) ? std::string("cleared") : reason;
    });
    // Full rights are given back so the listing below and the temporary folder's removal can read
    // it.
    fs::permissions(aside, fs::perms::owner_all);
    EXPECT_EQ(error, "the earlier removal of " + aside.string() + " could not finish: " + aside.string() +
                         " could not go (Permission denied): you may not delete it; remove it with the rights it "
                         "needs and try again");
    // Nothing was removed, including both marks.
    EXPECT_EQ(fl3test::tree_of(dir.path()), before);
}

// A copy whose deletion could not finish is refused with what stayed, the system's words and advice
// that fits why it stayed. A folder that a game run once as the superuser made ("saves", the
// superuser's, mode 0755) is held by nothing: closing programs would never let it go.
TEST(StagingFolder, a_removal_that_cannot_finish_advises_by_its_cause)
{
    using qxkit::fileops::Act;
    using qxkit::fileops::Call;
    using qxkit::fileops::Op;
    // The three ways "saves" is made to stay behind during the clearing.
    enum class Stays {
        failed,     // the removal of saves/save.dat fails with `error_number`
        superusers, // saves is the superuser's and the clearing runs as an ordinary user
        other_mount // a tmpfs is mounted at saves
    };
    const std::string busy = "close what holds it and try again";
    const std::string no_right = "you may not delete it; remove it with the rights it needs and try again";
    struct Row {
        const char* label;
        Stays stays;
        int error_number;
        std::string ending; // of the refusal, after the path of saves
    };
    // Each cause maps to its own system words and advice. A busy file calls for closing what holds
    // it, a lack of rights or a read-only file system calls for other rights, and a disk error
    // calls for trying again later.
    const Row rows[] = {
        {"a folder the superuser made", Stays::superusers, 0, "(Permission denied): " + no_right},
        {"a file that is busy", Stays::failed, EBUSY, "(Device or resource busy): " + busy},
        {"a file of a program that is running", Stays::failed, ETXTBSY, "(Text file busy): " + busy},
        {"a file the user may not delete", Stays::failed, EPERM, "(Operation not permitted): " + no_right},
        {"a read-only file system", Stays::failed, EROFS, "(Read-only file system): " + no_right},
        {"a folder where another file system is mounted", Stays::other_mount, 0,
         "(another file system is mounted there): unmount it or move what it holds, and try again"},
        {"a failing disk", Stays::failed, EIO, "(Input/output error): try again once it can go"},
    };
    // Clears any hook left set when the test ends, including on an early return.
    fl3test::FileOpsHookReset reset;
    bool superuser_row_skipped = false;
    // Kept until the end so its row's skip is reported after all other rows have run.
    std::optional<fl3test::Mount> refused; // a mount the system would not make: its row did not run
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        fl3test::TempDir dir;
        const fs::path aside = dir / ".fl3.old";
        const fs::path saves = aside / "saves";
        fl3test::write_file(aside / ".rebuild-staging", "");
        fl3test::write_file(aside / "rebuild-game.txt", "game=fl3\n");
        fl3test::write_file(aside / "data/a.pak", "a");
        fs::create_directories(saves);
        std::optional<fl3test::Mount> mount;
        if (row.stays == Stays::other_mount) {
            mount.emplace(fl3test::Mount::tmpfs(saves));
            // A Mount that tests false was not made, so the row is set aside rather than failed.
            if (!*mount) {
                refused.emplace(std::move(*mount));
                continue;
            }
        }
        // Written after the mount, so the save lies on the tmpfs.
        fl3test::write_file(saves / "save.dat", "player's save");
        auto clear = [&] {
            std::string reason;
            return clear_marked_folder(aside, "rebuild-game.txt", reason) ? std::string("cleared") : reason;
        };
        std::string error;
        if (row.stays == Stays::superusers) {
            // Without the superuser, saves cannot belong to another user, so this row is skipped.
            if (geteuid() != 0) {
                superuser_row_skipped = true;
                continue;
            }
            // Mode 0755 on a folder the superuser owns leaves an ordinary user unable to delete
            // the file inside it.
            ASSERT_EQ(::chmod(saves.c_str(), 0755), 0);
            // The clearing runs unprivileged; the listed paths are passed to as_unprivileged along
            // with it.
            error = fl3test::as_unprivileged(dir.path(), clear, {saves, saves / "save.dat"});
        } else {
            if (row.stays == Stays::failed)
                qxkit::fileops::set_hook([&](const Call& call) {
                    // Only the removal of saves/save.dat fails, with the row's error number;
                    // everything else goes through.
                    return call.op == Op::remove && fs::path(call.path) == saves / "save.dat"
                               ? Act{Act::fail, row.error_number}
                               : Act{};
                });
            error = clear();
            // The hook is cleared right away, so the next row's setup is not affected.
            qxkit::fileops::set_hook({});
        }
        EXPECT_EQ(error, "the earlier removal of " + aside.string() + " could not finish: " + saves.string() +
                             " could not go " + row.ending);
        // Everything outside saves is gone, but both marks stay as long as saves does.
        EXPECT_EQ(fl3test::tree_of(aside),
                  (std::set<std::string>{".rebuild-staging", "rebuild-game.txt", "saves/", "saves/save.dat"}))
            << "the marks stay while saves does";
    }
    // Skips are reported after the loop, so one missing privilege or mount does not stop the rows
    // that can run.
    if (superuser_row_skipped)
        GTEST_SKIP() << "only the superuser can leave a folder of its own to an ordinary user";
    if (refused)
        FL3_SKIP_UNLESS_MOUNTED(*refused);
}

// A folder whose state cannot be read is not cleared already: it may hold an earlier try's files,
// which the next step would take for its own. The clearing fails with the reason and touches
// nothing.
TEST(StagingFolder, a_folder_that_cannot_be_looked_at_is_not_taken_for_cleared)
{
    fl3test::TempDir dir;
    const fs::path incoming = dir / ".incoming";
    fl3test::write_file(incoming / ".rebuild-staging", "");
    fl3test::write_file(incoming / "sub/file", "x");
    const std::set<std::string> before = fl3test::tree_of(dir.path());
    fl3test::FileOpsHookReset reset;
    // Only looking at `incoming` itself fails, with EIO; every other path can be looked at.
    qxkit::fileops::set_look_hook([&](const std::string& path) { return fs::path(path) == incoming ? EIO : 0; });
    std::string error;
    EXPECT_FALSE(clear_marked_folder(incoming, ".rebuild-staging", error));
    EXPECT_EQ(error, incoming.string() + " cannot be read (Input/output error)");
    // A failed look at the folder leaves every entry, its mark included, where it was.
    EXPECT_EQ(fl3test::tree_of(dir.path()), before);
}
