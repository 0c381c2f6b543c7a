/*
 * Tests the install of a published release through install_release, against a ReleaseHome serving
 * its releases locally. Each test gets a temporary folder, a temporary root under it for
 * downloads, and a "games" folder path. run captures the install's output into log for messages.
 * The tests cover first installs and claims, an update that keeps the player's files, refusals
 * that leave the games folder as it was, and cancels before and after the download. They also
 * cover file lists and portable notes from the release, a record that can't be written, and a
 * damaged download. One last test reads a release list from a file address given in FL3_GAMES_API.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "games/copy_fixture.h"
#include "games/download_folders.h"
#include "games/install_release.h"
#include "games/release_fixture.h"
#include "platform/file_ops.h"
#include "support/folder_tree.h"
#include "support/release_lists.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace fl3test;
using sdlfe::games::Done;
using sdlfe::games::install_release;
using sdlfe::games::Meter;

namespace {

// dir comes first among the members, since tmp and games are built from it.
class InstallRelease : public testing::Test {
protected:
    TempDir dir;
    // Temporary folders, including the download folder, are made under dir/tmp, so leftovers can
    // be checked inside the test's own folder.
    TempRootIn tmp{dir / "tmp"};
    ReleaseHome home;
    fs::path games = dir / "games";

    // Runs install_release with fl3 as the game. log is overwritten on every call, so it holds
    // only the last install's output.
    Done run(const std::string& folder, const upgrades::update::Release& release, bool own_folder,
             const sdlfe::games::InstallProgress& progress = {}, const Meter* meter = nullptr)
    {
        testing::internal::CaptureStdout();
        Done done = install_release(folder, fl3, release, progress, meter, own_folder);
        log = testing::internal::GetCapturedStdout();
        return done;
    }
    // Names the folder a games download would use under the temporary root. The tests expect it to
    // be gone once an install ends, whether it succeeded or not.
    fs::path download_folder()
    {
        std::string folder;
        std::string reason;
        EXPECT_TRUE(sdlfe::games::temporary_folder(sdlfe::games::games_download_folder_name, folder, reason));
        return folder;
    }
    std::string log;
};

} // namespace

TEST_F(InstallRelease, first_install_into_the_games_folder)
{
    std::string zip = zip_bytes(release_entries("2.0.0", stamped_program("2.0.0")));
    upgrades::update::Release release = home.publish("v2.0.0", zip);
    std::uint64_t bytes_seen = 0;
    int checking = 0;
    // The first callback records the byte count the download reports, and the second counts how
    // often checking begins.
    Meter meter{[&](std::uint64_t bytes) { bytes_seen = bytes; }, [&] { ++checking; }, {}};
    Done done = run(games.string(), release, false, {}, &meter);
    ASSERT_TRUE(done.ok) << done.text << "\n" << log;
    EXPECT_EQ(done.text, "Ferrolance 3 2.0.0 is installed.");
    EXPECT_EQ(done.program, (games / "fl3/fl3.exe").string());
    EXPECT_TRUE(done.from_first_home);
    EXPECT_EQ(done.game, fl3);
    EXPECT_EQ(checking, 2); // once from the download as it begins checking, once after it
    // The last byte count seen equals the zip's size, so the whole file was reported as
    // downloaded.
    EXPECT_EQ(bytes_seen, zip.size());

    EXPECT_EQ(read_file(games / "rebuild-games.txt"),
              "# The Ferrolance 3 Vidarod launcher's games. Each folder is one game it installed.\n");
    sdlfe::games::InstallRecord record;
    ASSERT_TRUE(sdlfe::games::read_install_record(read_file(games / "fl3/rebuild-game.txt"), record));
    EXPECT_EQ(record.tag, "v2.0.0");
    EXPECT_EQ(record.file, "Ferro3-v2.0.0-win64.zip");
    EXPECT_EQ(record.sha256, sdlfe::sha256_hex(zip.data(), zip.size()));
    EXPECT_EQ(record.from, "github");
    // The generated file list names the program, and nothing from the staging folder shows up in
    // it.
    std::string list = read_file(games / "fl3/rebuild-files.sha256");
    EXPECT_NE(list.find("  fl3.exe\n"), std::string::npos);
    EXPECT_EQ(list.find(".rebuild-staging"), std::string::npos);
    EXPECT_FALSE(fs::exists(games / ".incoming"));
    EXPECT_FALSE(fs::exists(games / "fl3/.rebuild-staging"));
    EXPECT_FALSE(fs::exists(download_folder()));
    // The installed program has at least some permission bits set.
    EXPECT_TRUE(fs::status(games / "fl3/fl3.exe").permissions() != fs::perms::none);
}

TEST_F(InstallRelease, update_in_a_games_own_folder_keeps_the_players_files)
{
    fs::path folder = dir / "Ferrolance 3";
    // Records and player files must come through the update unchanged. Files of the old copy, like
    // old-only.txt, must go, and so must the swap's working folders.
    make_folder_tree(folder, joined({game_folder_records(), player_files(), old_copy()}));
    upgrades::update::Release release =
        home.publish("v2.0.0", zip_bytes(release_entries("2.0.0", stamped_program("2.0.0"))));
    Done done = run(folder.string(), release, true);
    ASSERT_TRUE(done.ok) << done.text << "\n" << log;
    EXPECT_EQ(done.program, (folder / "fl3.exe").string());
    FolderTree now = folder_tree(folder);
    // operator[] adds an empty entry for a path that is missing, so a lost file shows up as a
    // mismatch with "".
    for (const auto& [path, what] : joined({game_folder_records(), player_files()}))
        EXPECT_EQ(now[path], what) << path;
    EXPECT_EQ(now.count("old-only.txt"), 0u);
    EXPECT_EQ(now["readme.txt"], "file:readme 2.0.0");
    EXPECT_EQ(now.count(".rebuild-part"), 0u);
    EXPECT_EQ(now.count(".rebuild-old"), 0u);
    EXPECT_EQ(now.count(".rebuild-gone"), 0u);
}

TEST_F(InstallRelease, first_install_claims_an_empty_own_folder)
{
    fs::path folder = dir / "Ferrolance 3";
    upgrades::update::Release release =
        home.publish("v2.0.0", zip_bytes(release_entries("2.0.0", stamped_program("2.0.0"))));
    // The own folder does not exist yet. The install creates it and writes the claim with
    // game=fl3, the index and the install record.
    Done done = run(folder.string(), release, true);
    ASSERT_TRUE(done.ok) << done.text << "\n" << log;
    EXPECT_EQ(read_file(folder / "rebuild-game-folder.txt"),
              "# A game's folder, made by the Ferrolance 3 Vidarod launcher or the game's setup: its program and its "
              "game files.\ngame=fl3\n");
    EXPECT_TRUE(fs::exists(folder / "rebuild-games.txt"));
    EXPECT_TRUE(fs::exists(folder / "rebuild-game.txt"));
}

TEST_F(InstallRelease, ways_out_without_an_install)
{
    struct Row {
        const char* label;
        std::vector<ArchiveEntry> entries;
        std::string tag;
        std::string name; // the release file's name; empty: the game's usual one
        FolderTree games; // made before the install
        std::string text; // "@" stands for the games folder
    };
    // Cases in order: no asset for this computer, no program in the zip, a foreign staging folder,
    // a zip entry escaping its folder ("../evil"), and stray files in the games folder.
    const Row rows[] = {
        {"no file for this computer",
         release_entries("2.0.0", "x"),
         "v2.0.0",
         "Ferro3-v2.0.0-mac.dmg",
         {},
         "This release of Ferrolance 3 has no file for this computer."},
        {"no program in the zip",
         {file_entry("readme.txt", "r")},
         "v2.0.0",
         "",
         {},
         "Ferro3-v2.0.0-win64.zip does not hold Ferrolance 3's program, so nothing was installed."},
        {"a leftover staging folder that is not the launcher's",
         release_entries("2.0.0", "x"),
         "v2.0.0",
         "",
         {{"rebuild-games.txt", "file:"}, {".incoming/mine.txt", "file:"}},
         "Nothing was installed: @/.incoming is in the way and is not the launcher's: move it and try again."},
        {"a zip naming a file outside its folder",
         {file_entry("a", "a"), file_entry("../evil", "e")},
         "v2.0.0",
         "",
         {},
         "Nothing was installed: the zip names a file outside its folder (../evil): not installed."},
        {"a games folder holding someone's files",
         release_entries("2.0.0", "x"),
         "v2.0.0",
         "",
         {{"notes.txt", "file:"}},
         "Nothing was installed: @ holds files that are not the launcher's: move them and try again."},
    };
    for (const Row& row : rows) {
        // Each row starts from a fresh games folder, empty or built from the row's tree.
        fs::remove_all(games);
        if (!row.games.empty())
            make_folder_tree(games, with_folders(row.games));
        FolderTree before = folder_tree(games);
        upgrades::update::Release release = home.publish(row.tag, zip_bytes(row.entries), row.name);
        Done done = run(games.string(), release, false);
        std::string text = row.text;
        // Only the first "@" is replaced with the games folder's path.
        if (std::size_t at = text.find('@'); at != std::string::npos)
            text.replace(at, 1, games.string());
        EXPECT_FALSE(done.ok) << row.label;
        EXPECT_EQ(done.text, text) << row.label;
        FolderTree after = folder_tree(games);
        // The index may be written before the install refuses, so it is left out of both sides.
        // Everything else must be exactly as it was.
        after.erase("rebuild-games.txt");
        before.erase("rebuild-games.txt");
        EXPECT_EQ(after, before) << row.label << "\n" << describe(after);
        EXPECT_FALSE(fs::exists(download_folder())) << row.label;
    }
}

TEST_F(InstallRelease, cancel_while_downloading)
{
    upgrades::update::Release release = home.publish("v2.0.0", zip_bytes(release_entries("2.0.0", "x")));
    int checking = 0;
    Meter meter{{}, [&] { ++checking; }, {}};
    Done done = run(
        games.string(), release, false, [](double, const std::string&) { return false; }, &meter);
    EXPECT_FALSE(done.ok);
    EXPECT_TRUE(done.canceled);
    EXPECT_EQ(done.text, "The download was canceled. Nothing was installed.");
    EXPECT_EQ(checking, 1);
    EXPECT_FALSE(fs::exists(games / "fl3"));
}

TEST_F(InstallRelease, nothing_cancels_once_the_download_is_in)
{
    upgrades::update::Release release = home.publish("v2.0.0", zip_bytes(release_entries("2.0.0", "x")));
    std::vector<std::string> stages;
    // Fractions never go above 0.85, and from 0.85 on the callback asks to cancel. The install
    // still succeeds, so reports after the download can't cancel it.
    auto progress = [&](double fraction, const std::string& stage) {
        stages.push_back(stage);
        EXPECT_LE(fraction, 0.85);
        return fraction < 0.85;
    };
    Done done = run(games.string(), release, false, progress);
    EXPECT_TRUE(done.ok) << done.text;
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages.front(), "Downloading Ferrolance 3 2.0.0");
    EXPECT_EQ(stages.back(), "Installing Ferrolance 3 2.0.0");
    // Needs <algorithm> for std::find. "Checking the download" must appear among the stages
    // reported between downloading and installing.
    EXPECT_NE(std::find(stages.begin(), stages.end(), "Checking the download"), stages.end());
}

TEST_F(InstallRelease, a_file_list_that_came_with_the_release_stays)
{
    std::vector<ArchiveEntry> entries = release_entries("2.0.0", "x");
    // The release ships its own rebuild-files.sha256. It is installed as is instead of being
    // replaced by a generated list.
    entries.push_back(file_entry("rebuild-files.sha256", "their own list\n"));
    upgrades::update::Release release = home.publish("v2.0.0", zip_bytes(entries));
    Done done = run(games.string(), release, false);
    ASSERT_TRUE(done.ok) << done.text;
    EXPECT_EQ(read_file(games / "fl3/rebuild-files.sha256"), "their own list\n");
}

TEST_F(InstallRelease, portable_note_of_the_release)
{
    // The installed copy's note came with its release (its file list names it): the new one stays.
    fs::path folder = dir / "Ferrolance 3";
    // The installed copy's list names portable.txt, so the note belongs to the release, and the
    // update replaces it with the new one.
    FolderTree listed = game_copy({{"fl3.exe", "file:program 1"}, {"portable.txt", "file:p"}}, "v1.0.0");
    make_folder_tree(folder, joined({game_folder_records(), listed}));
    std::vector<ArchiveEntry> entries = release_entries("2.0.0", "x");
    entries.push_back(file_entry("portable.txt", "new note"));
    upgrades::update::Release release = home.publish("v2.0.0", zip_bytes(entries));
    ASSERT_TRUE(run(folder.string(), release, true).ok);
    EXPECT_EQ(read_file(folder / "portable.txt"), "new note");

    // A first install into the games folder by a launcher that is not portable drops it.
    ASSERT_TRUE(run(games.string(), release, false).ok);
    EXPECT_FALSE(fs::exists(games / "fl3/portable.txt"));
}

TEST_F(InstallRelease, a_record_that_cannot_be_written)
{
    upgrades::update::Release release = home.publish("v2.0.0", zip_bytes(release_entries("2.0.0", "x")));
    FileOpsHookReset reset;
    qxkit::fileops::set_hook([](const qxkit::fileops::Call& call) {
        // Only the write of the install record inside the staging folder fails, with ENOSPC. The
        // install must report that path, remove the staging folder and leave no fl3 copy.
        bool record = call.op == qxkit::fileops::Op::write && call.path.ends_with("/.incoming/rebuild-game.txt");
        return record ? qxkit::fileops::Act{qxkit::fileops::Act::fail, ENOSPC} : qxkit::fileops::Act{};
    });
    Done done = run(games.string(), release, false);
    EXPECT_EQ(done.text, "Nothing was installed: " + (games / ".incoming/rebuild-game.txt").string() +
                             " could not be written to.");
    EXPECT_FALSE(fs::exists(games / ".incoming"));
    EXPECT_FALSE(fs::exists(games / "fl3"));
}

TEST_F(InstallRelease, a_damaged_download_is_worded_for_the_player)
{
    upgrades::update::Release release = home.publish("v2.0.0", zip_bytes(release_entries("2.0.0", "x")));
    // The zip's address now serves other bytes than the published ones, so the download fails its
    // check. That is reported as damage, not as a cancel.
    home.server.serve_text("/v2.0.0/Ferro3-v2.0.0-win64.zip", "not the zip that was listed");
    Done done = run(games.string(), release, false);
    EXPECT_FALSE(done.ok);
    EXPECT_FALSE(done.canceled);
    EXPECT_EQ(done.text, "The download arrived damaged, so nothing was installed. Try again.");
    EXPECT_FALSE(fs::exists(games / "fl3"));
}

TEST(CheckReleases, homes_from_the_variable_may_be_file_addresses)
{
    TempDir dir;
    // The list offers v2.0.0 and v1.0.0. Their zip addresses lead nowhere, yet the check still
    // answers without them.
    write_file(
        dir / "ferro3-qx.json",
        release_list_json({{"v2.0.0", {{"Ferro3-v2.0.0-win64.zip", "file:///nowhere/Ferro3-v2.0.0-win64.zip", 10}}},
                           {"v1.0.0", {{"Ferro3-v1.0.0-win64.zip", "file:///nowhere/Ferro3-v1.0.0-win64.zip", 10}}}}));
    // {repo} in the variable's address stands for the list's name. The log shows it resolved to
    // ferro3-qx.json, the file written above.
    ScopedEnv api("FL3_GAMES_API", "file://" + dir.str() + "/{repo}.json");
    testing::internal::CaptureStdout();
    // Against an installed 1.0.0, the newer v2.0.0 in the list is what gets offered.
    upgrades::update::GameCheck check = sdlfe::games::check_releases(fl3, "1.0.0");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(check.verdict, upgrades::update::GameCheck::offered) << log;
    EXPECT_EQ(check.release.tag, "v2.0.0");
    EXPECT_NE(log.find("games: fl3 at file://" + dir.str() + "/ferro3-qx.json: answered"), std::string::npos) << log;
}
