#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/join_comma.h"
#include "games/copy_fixture.h"
#include "games/game_folder.h"
#include "games/install_file.h"
#include "games/install_record.h"
#include "games/install_release.h"
#include "games/release_fixture.h"
#include "games/retire.h"
#include "installed/remove_installed.h"
#include "support/fake_game.h"
#include "support/folder_tree.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace fl3test;
using namespace sdlfe::games;

namespace {

InstallRecord record_at(const fs::path& folder)
{
    InstallRecord record;
    EXPECT_TRUE(read_install_record(read_file(folder / "rebuild-game.txt"), record)) << folder;
    return record;
}

std::string digest(const std::string& bytes) { return sdlfe::sha256_hex(bytes.data(), bytes.size()); }

} // namespace

// A game's whole life through the launcher's engine, with the fake game as its program: installed
// from a release home into the games folder, updated there with the player's files in place,
// installed again from a picked zip into its own folder in the family folder, the older copy
// retired once the new one answers, and finally removed.
TEST(GameLife, install_update_pick_retire_remove)
{
    TempDir dir;
    TempRootIn tmp(dir / "tmp");
    FakeGameStateFolder state(dir / "fake-game-state");
    ReleaseHome home;
    fs::path games = dir / "games";
    fs::path own = dir / "Ironmark/Ferrolance 3";

    // 1. Installed from a release home.
    std::string zip1 = zip_bytes(release_entries("1.0.0", fake_game_bytes("1.0.0")));
    testing::internal::CaptureStdout();
    Done done = install_release(games.string(), fl3, home.publish("v1.0.0", zip1), {}, nullptr, false);
    ASSERT_TRUE(done.ok) << done.text << testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(done.text, "Ferrolance 3 1.0.0 is installed.");
    EXPECT_TRUE(fs::exists(games / "rebuild-games.txt"));
    InstallRecord record = record_at(games / "fl3");
    EXPECT_EQ(record.tag, "v1.0.0");
    EXPECT_EQ(record.file, "Ferro3-v1.0.0-win64.zip");
    EXPECT_EQ(record.sha256, digest(zip1));
    EXPECT_EQ(record.from, "github");

    // 2. The player plays: saves, and the original game files set up in "install".
    write_file(games / "fl3/saves/slot1", "slot one");
    write_file(games / "fl3/install/orig.dat", "original");

    // 3. Updated to a newer release; the player's files come along.
    std::string zip2 = zip_bytes(release_entries("2.0.0", fake_game_bytes("2.0.0")));
    testing::internal::CaptureStdout();
    done = install_release(games.string(), fl3, home.publish("v2.0.0", zip2), {}, nullptr, false);
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done.ok) << done.text << log;
    EXPECT_EQ(done.text, "Ferrolance 3 2.0.0 is installed.");
    EXPECT_EQ(record_at(games / "fl3").tag, "v2.0.0");
    EXPECT_EQ(read_file(games / "fl3/saves/slot1"), "slot one");
    EXPECT_EQ(read_file(games / "fl3/install/orig.dat"), "original");
    EXPECT_EQ(read_file(games / "fl3/readme.txt"), "readme 2.0.0");
    EXPECT_NE(log.find((games / "fl3/saves").string() + " carried into the new copy and checked"), std::string::npos)
        << log;
    EXPECT_FALSE(fs::exists(games / ".incoming"));
    EXPECT_FALSE(fs::exists(games / ".fl3.old"));

    // 4. Installed from a zip the player picked, with its SHA256SUMS beside it, into the game's own
    //    folder in the family folder.
    std::string zip3 = zip_bytes(release_entries("2.1.0", fake_game_bytes("2.1.0")));
    fs::path picked = dir / "Downloads/Ferro3-v2.1.0-win64.zip";
    write_file(picked, zip3);
    write_file(dir / "Downloads/SHA256SUMS", digest(zip3) + "  Ferro3-v2.1.0-win64.zip\n");
    testing::internal::CaptureStdout();
    FileCheck check = check_picked_zip(picked.string());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(check.verdict, FileCheck::matches);
    EXPECT_EQ(check.text, "Ferro3-v2.1.0-win64.zip checked: it is the release's file.");
    testing::internal::CaptureStdout();
    done = install_file(games.string(), [&](upgrades::update::Game) { return own.string(); }, picked.string(),
                        check.digest, {});
    log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done.ok) << done.text << log;
    EXPECT_EQ(done.text, "Ferrolance 3 2.1.0 is installed from Ferro3-v2.1.0-win64.zip.");
    EXPECT_EQ(done.program, (own / "fl3.exe").string());
    EXPECT_EQ(read_file(own / "rebuild-game-folder.txt"),
              "# A game's folder, made by the Ferrolance 3 Vidarod launcher or the game's setup: its program and its "
              "game files.\ngame=fl3\n");
    EXPECT_TRUE(fs::exists(own / "rebuild-games.txt"));
    EXPECT_TRUE(fs::exists(own / "rebuild-files.sha256"));
    record = record_at(own);
    EXPECT_EQ(record.tag, "2.1.0");
    EXPECT_EQ(record.sha256, digest(zip3));
    EXPECT_EQ(record.from, "file");

    // 5. The older copy in the games folder is retired: the new one answers its status with its
    //    files ready, the player's files are carried over and checked, and the emptied games
    //    folder goes too.
    testing::internal::CaptureStdout();
    OlderCopy older = retire_older_copy(own.string(), fl3, (games / "fl3").string(), {});
    log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(older.removed) << older.message << log;
    EXPECT_EQ(older.message, "the older copy at " + (games / "fl3").string() + " removed (the new one in " +
                                 own.string() + " answered, its files ready; carried over and checked first: " +
                                 sdlfe::join_comma(older.carried) + ")");
    EXPECT_EQ(older.carried.size(), 2u);
    EXPECT_EQ(read_file(own / "saves/slot1"), "slot one");
    EXPECT_EQ(read_file(own / "install/orig.dat"), "original");
    EXPECT_FALSE(fs::exists(games));

    // 6. Removed: the program's files go, the player's stay in the game's folder.
    std::string reason;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(remove_installed(own.string(), fl3, reason)) << reason;
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(folder_tree(own),
              with_folders({{"install/orig.dat", "file:original"},
                            {"saves/slot1", "file:slot one"},
                            {"rebuild-game-folder.txt", "file:" + read_file(own / "rebuild-game-folder.txt")},
                            {"rebuild-games.txt", "file:" + read_file(own / "rebuild-games.txt")}}));
    EXPECT_NE(log.find("fl3: launcher: games: fl3: " + (own / "saves").string() + " kept (not the program's)"),
              std::string::npos)
        << log;
}
