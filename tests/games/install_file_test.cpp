/*
 * Tests the install of a zip the player picked, from the check of its SHA256SUMS line through the
 * copy into the games folder or a recorded own folder. Picked owns a temporary folder with a
 * "games" folder and a release zip under "downloads". Its install passes the zip's own digest to
 * install_file, so the digest check passes and each test reaches the later steps. The captured
 * output is kept in log for checks on what the install reported. folder_for_pick is tested on its
 * own, and a failing rename is injected through the file-operations hook to force a copy across
 * drives.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "games/copy_fixture.h"
#include "games/install_file.h"
#include "games/release_fixture.h"
#include "support/folder_tree.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace fl3test;
using sdlfe::games::check_picked_zip;
using sdlfe::games::Done;
using sdlfe::games::FileCheck;
using sdlfe::games::folder_for_pick;
using sdlfe::games::install_file;

namespace {

// Hex SHA-256 of the bytes, the same form the install record stores and install_file takes as the
// expected digest.
std::string digest(const std::string& bytes) { return sdlfe::sha256_hex(bytes.data(), bytes.size()); }

// dir is declared first and members are initialized in declaration order, so games and zip are
// built from a folder that already exists.
struct Picked {
    TempDir dir;
    fs::path games = dir / "games";
    fs::path zip = dir / "downloads/Ferro3-v2.0.0-win64.zip";
    std::string log;

    // By default the zip is a 2.0.0 release whose program carries a 2.0.0 stamp.
    explicit Picked(const std::vector<ArchiveEntry>& entries = release_entries("2.0.0", stamped_program("2.0.0")))
    {
        write_file(zip, zip_bytes(entries));
    }
    // An empty folder_of leaves the copy in the games folder. The digest is read from the zip as
    // it is on disk at the moment of the call.
    Done install(const sdlfe::games::FolderOfGame& folder_of = {}, const sdlfe::games::InstallProgress& progress = {})
    {
        // The install's log goes to stdout. It is captured into log so tests can look for a
        // message, as the refused-folder test does.
        testing::internal::CaptureStdout();
        Done done = install_file(games.string(), folder_of, zip.string(), digest(read_file(zip)), progress);
        log = testing::internal::GetCapturedStdout();
        return done;
    }
};

} // namespace

TEST(CheckPickedZip, verdicts)
{
    TempDir dir;
    fs::path zip = dir / "Ferro3-v2.0.0-win64.zip";
    write_file(zip, "zip bytes");
    std::string good = digest("zip bytes");
    // One case of the check. verdict is compared with FileCheck's constants, and the digest is
    // expected only when the zip can be read.
    struct Row {
        const char* label;
        std::string sums; // "-": no SHA256SUMS
        bool readable;
        int verdict;
        std::string text;
    };
    // Both "no SHA256SUMS" and "no line for this name" give unchecked. The "*" before the name,
    // which marks a binary-mode line, still matches. A line of 64 'e's is well formed but wrong,
    // so it differs.
    const Row rows[] = {
        {"no SHA256SUMS beside it", "-", true, FileCheck::unchecked,
         "It can't be checked: put the SHA256SUMS file from the same release page beside it."},
        {"no line for it", good + "  other.zip\n", true, FileCheck::unchecked,
         "It is not a file of this release, so it can't be checked."},
        {"a matching line", good + " *Ferro3-v2.0.0-win64.zip\n", true, FileCheck::matches,
         "Ferro3-v2.0.0-win64.zip checked: it is the release's file."},
        {"a line that differs", std::string(64, 'e') + "  Ferro3-v2.0.0-win64.zip\n", true, FileCheck::differs,
         "That file arrived damaged, or is not this release's file. Nothing was installed."},
        {"a zip that cannot be read", good + "  Ferro3-v2.0.0-win64.zip\n", false, FileCheck::differs,
         "That file arrived damaged, or is not this release's file. Nothing was installed."},
    };
    for (const Row& row : rows) {
        // Clears the previous row's SHA256SUMS so a row with "-" really has none beside the zip.
        fs::remove(dir / "SHA256SUMS");
        if (row.sums != "-")
            write_file(dir / "SHA256SUMS", row.sums);
        // The unreadable case points at a zip that does not exist, in a folder whose SHA256SUMS
        // has a line for that name. The verdict is then differs rather than unchecked.
        std::string path = row.readable ? zip.string() : (dir / "missing/Ferro3-v2.0.0-win64.zip").string();
        if (!row.readable)
            write_file(dir / "missing/SHA256SUMS", row.sums);
        testing::internal::CaptureStdout();
        FileCheck check = check_picked_zip(path);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(check.verdict, row.verdict) << row.label;
        EXPECT_EQ(check.text, row.text) << row.label;
        // The digest is reported whenever the zip can be read, even when the verdict is unchecked
        // or differs.
        EXPECT_EQ(check.digest, row.readable ? good : "") << row.label;
    }
}

TEST(InstallFile, into_the_games_folder_with_the_stamps_version)
{
    Picked p;
    std::vector<double> fractions;
    // Records every fraction the install reports and never cancels, so the test can check the
    // first (0.1) and last (at most 0.9) reports.
    Done done = p.install({}, [&](double fraction, const std::string&) {
        fractions.push_back(fraction);
        return true;
    });
    ASSERT_TRUE(done.ok) << done.text;
    EXPECT_EQ(done.text, "Ferrolance 3 2.0.0 is installed from Ferro3-v2.0.0-win64.zip.");
    EXPECT_EQ(done.program, (p.games / "fl3/fl3.exe").string());
    EXPECT_FALSE(done.canceled);
    sdlfe::games::InstallRecord record;
    ASSERT_TRUE(sdlfe::games::read_install_record(read_file(p.games / "fl3/rebuild-game.txt"), record));
    EXPECT_EQ(record.tag, "2.0.0");
    EXPECT_EQ(record.from, "file");
    EXPECT_EQ(record.sha256, digest(read_file(p.zip)));
    // The staging folder is gone after a successful install, and the picked zip is left where the
    // player put it.
    EXPECT_FALSE(fs::exists(p.games / ".incoming"));
    EXPECT_TRUE(fs::exists(p.zip));
    ASSERT_FALSE(fractions.empty());
    EXPECT_EQ(fractions.front(), 0.1);
    EXPECT_LE(fractions.back(), 0.9);
}

TEST(InstallFile, without_a_stamp_the_version_is_unknown)
{
    // The program holds no version stamp, so the record's tag is "unknown" and the message names
    // no version.
    Picked p(release_entries("2.0.0", "no stamp here"));
    Done done = p.install();
    ASSERT_TRUE(done.ok) << done.text;
    EXPECT_EQ(done.text, "Ferrolance 3 is installed from Ferro3-v2.0.0-win64.zip.");
    sdlfe::games::InstallRecord record;
    ASSERT_TRUE(sdlfe::games::read_install_record(read_file(p.games / "fl3/rebuild-game.txt"), record));
    EXPECT_EQ(record.tag, "unknown");
}

TEST(InstallFile, zips_that_hold_none_or_several_games)
{
    struct Row {
        const char* label;
        std::vector<ArchiveEntry> entries;
        const char* text;
    };
    // A zip with no game program is refused. So is one with both fl3.exe and fl3jf.exe. In both
    // cases no staging folder may be left behind.
    const Row rows[] = {
        {"none",
         {file_entry("readme.txt", "r")},
         "Ferro3-v2.0.0-win64.zip holds none of the games (fl3, fl3jf or fl1), so nothing was installed."},
        {"two",
         {file_entry("fl3.exe", "a"), file_entry("fl3jf.exe", "b")},
         "Ferro3-v2.0.0-win64.zip holds more than one game (the full package): pick one game's own download."},
    };
    for (const Row& row : rows) {
        Picked p(row.entries);
        Done done = p.install();
        EXPECT_FALSE(done.ok) << row.label;
        EXPECT_EQ(done.text, row.text) << row.label;
        EXPECT_FALSE(fs::exists(p.games / ".incoming")) << row.label;
    }
}

TEST(InstallFile, a_missing_zip)
{
    Picked p;
    fs::remove(p.zip);
    // With the zip gone, the install stops before it creates the games folder at all.
    EXPECT_EQ(p.install().text, "Ferro3-v2.0.0-win64.zip is not there.");
    EXPECT_FALSE(fs::exists(p.games));
}

TEST(InstallFile, into_the_recorded_folder_by_swap)
{
    Picked p;
    fs::path recorded = p.dir / "Ferrolance 3";
    // The recorded folder holds its claim records, the player's files and an older copy. The
    // install swaps the new copy in, keeps slot1, drops the old readme and leaves no
    // .rebuild-part.
    make_folder_tree(recorded, joined({game_folder_records(), player_files(), old_copy()}));
    Done done = p.install([&](upgrades::update::Game) { return recorded.string(); });
    ASSERT_TRUE(done.ok) << done.text;
    EXPECT_EQ(done.program, (recorded / "fl3.exe").string());
    EXPECT_EQ(read_file(recorded / "readme.txt"), "readme 2.0.0");
    EXPECT_EQ(read_file(recorded / "saves/slot1"), "slot one");
    EXPECT_FALSE(fs::exists(recorded / ".rebuild-part"));
    EXPECT_FALSE(fs::exists(p.games / ".incoming"));
}

TEST(InstallFile, a_refused_recorded_folder_falls_back_to_the_games_folder_copy)
{
    Picked p;
    // The games folder already has its index and an older fl3 copy, so there is somewhere to fall
    // back to.
    make_folder_tree(p.games, joined({{{"rebuild-games.txt", "file:"}}, under("fl3", old_copy())}));
    fs::path recorded = p.dir / "elsewhere";
    // The recorded folder is claimed for fl1 and holds a file, so it is refused as the install's
    // target.
    make_folder_tree(recorded, {{"rebuild-game-folder.txt", "file:game=fl1\n"}, {"x", "file:"}});
    Done done = p.install([&](upgrades::update::Game) { return recorded.string(); });
    ASSERT_TRUE(done.ok) << done.text;
    EXPECT_EQ(read_file(p.games / "fl3/readme.txt"), "readme 2.0.0");
    EXPECT_NE(p.log.find("fl3: launcher: games: fl3: " + recorded.string() +
                         " is another game's folder, so the update stays in " + p.games.string()),
              std::string::npos)
        << p.log;

    // Without a copy in the games folder the refusal is the answer.
    fs::remove_all(p.games / "fl3");
    // With no fl3 copy in the games folder there is no fallback, and the install fails with the
    // refusal.
    done = p.install([&](upgrades::update::Game) { return recorded.string(); });
    EXPECT_EQ(done.text, "Nothing was installed: " + recorded.string() + " is another game's folder.");
}

TEST(FolderForPick, free_or_own_folders_are_taken_as_they_are)
{
    TempDir dir;
    fs::create_directories(dir / "empty");
    // "ours" has a comment line before game=fl3 and an extra file, and is still taken as it is.
    make_folder_tree(dir / "ours", {{"rebuild-game-folder.txt", "file:# c\ngame=fl3\n"}, {"x", "file:"}});
    make_folder_tree(dir / "theirs", {{"rebuild-game-folder.txt", "file:game=fl1\n"}});
    // A claim line ending in CRLF is not read as fl3's. Like another game's claim or unclaimed
    // files, it sends the pick to a "Ferrolance 3" subfolder.
    make_folder_tree(dir / "crlf", {{"rebuild-game-folder.txt", "file:game=fl3\r\n"}});
    make_folder_tree(dir / "busy", {{"x", "file:"}});
    EXPECT_EQ(folder_for_pick((dir / "missing").string(), fl3), (dir / "missing").string());
    EXPECT_EQ(folder_for_pick((dir / "empty").string(), fl3), (dir / "empty").string());
    EXPECT_EQ(folder_for_pick((dir / "ours").string(), fl3), (dir / "ours").string());
    for (const char* name : {"theirs", "crlf", "busy"})
        EXPECT_EQ(folder_for_pick((dir / name).string(), fl3), (dir / name / "Ferrolance 3").string()) << name;
}

TEST(InstallFile, a_recorded_folder_on_another_drive_gets_a_copy)
{
    Picked p;
    fs::path recorded = p.dir / "Ferrolance 3";
    make_folder_tree(recorded, joined({game_folder_records(), old_copy()}));
    FileOpsHookReset reset;
    qxkit::fileops::set_hook([](const qxkit::fileops::Call& call) {
        // A rename with a path ending in "/.incoming" fails with EXDEV, as a move across drives
        // does. The install must still finish by copying.
        bool across = call.op == qxkit::fileops::Op::rename && call.path.ends_with("/.incoming");
        return across ? qxkit::fileops::Act{qxkit::fileops::Act::fail, EXDEV} : qxkit::fileops::Act{};
    });
    Done done = p.install([&](upgrades::update::Game) { return recorded.string(); });
    ASSERT_TRUE(done.ok) << done.text;
    EXPECT_EQ(read_file(recorded / "readme.txt"), "readme 2.0.0");
    EXPECT_FALSE(fs::exists(p.games / ".incoming"));
}
