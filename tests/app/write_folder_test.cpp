/*
 * Tests how the launcher picks its usual folder and its write folder. Covered are the
 * FL3_USUAL_FOLDER override, portable mode, the preference folder under XDG_DATA_HOME, and a
 * data-folder.txt pointer to a moved folder that must hold its marker file. Also covered are the
 * plain-ASCII check when FL3_OLD_WINDOWS is set, and the checks for a launcher's traces and for a
 * marked game folder. Environment changes go through ScopedEnv so they end with their scope.
 * Portable mode is process-wide, so the test that sets it puts the default back before it ends.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/write_folder.h"
#include "common/portable_mode.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(UsualFolder, the_override_names_every_games_folder_and_a_portable_copy_keeps_its_own)
{
    fl3test::ScopedEnv usual("FL3_USUAL_FOLDER", "/somewhere/given");
    // While the override is set, every game name gives the same folder, with no game part added.
    EXPECT_EQ(sdlfe::usual_folder("Ferrolance 3"), "/somewhere/given");
    EXPECT_EQ(sdlfe::usual_folder("Jackal's Fen"), "/somewhere/given");

    usual.set(std::nullopt);
    fl3test::TempDir dir;
    // An empty portable.txt is enough for detect_portable_mode to make this folder portable. A
    // game's usual folder then becomes <folder>/<game name>/user-data.
    fl3test::write_file(dir / "portable.txt", "");
    sdlfe::set_portable_mode(sdlfe::detect_portable_mode(dir.str()));
    EXPECT_EQ(sdlfe::portable_games_folder(), dir.str());
    EXPECT_EQ(sdlfe::usual_folder("Jackal's Fen"), dir.str() + "/Jackal's Fen/user-data");
    // Putting back the default portable mode keeps it from reaching later tests in the same
    // process.
    sdlfe::set_portable_mode(sdlfe::PortableMode());
}

TEST(UsualFolder, comes_from_the_preference_folder_without_its_trailing_separator)
{
    fl3test::TempDir dir;
    fl3test::ScopedEnv usual("FL3_USUAL_FOLDER", std::nullopt);
    fl3test::ScopedEnv data_home("XDG_DATA_HOME", dir.str());
    // The folder is XDG_DATA_HOME plus a fixed vendor folder and the game name, with no trailing
    // separator. The next line expects usual_folder to have created it.
    EXPECT_EQ(sdlfe::usual_folder("Ferrolance 3"), dir.str() + "/Ironmark/Ferrolance 3");
    EXPECT_TRUE(fs::is_directory(dir / "Ironmark" / "Ferrolance 3"));
}

TEST(WriteFolder, follows_a_usable_pointer_and_refuses_an_unusable_one)
{
    fl3test::TempDir dir;
    const std::string usual = dir.str() + "/usual";
    fl3test::ScopedEnv usual_env("FL3_USUAL_FOLDER", usual);
    fs::create_directories(usual);

    std::string write_dir;
    bool pass = true;
    // With no pointer file, the usual folder itself is the write folder, and pass comes back
    // false.
    ASSERT_TRUE(sdlfe::choose_write_folder(write_dir, false, &pass));
    EXPECT_EQ(write_dir, usual);
    EXPECT_FALSE(pass);

    const std::string moved = dir.str() + "/moved data";
    // The pointer text ends in a blank and a CRLF, which must be dropped: the later check expects
    // exactly the moved path.
    fl3test::write_file(fs::path(usual) / "data-folder.txt", moved + " \r\n");
    write_dir.clear();
    // A pointer to a folder that is not there is not a fallback case. The call fails, write_dir
    // stays empty and pass turns true.
    EXPECT_FALSE(sdlfe::choose_write_folder(write_dir, false, &pass)) << "the folder is not there yet";
    EXPECT_EQ(write_dir, "");
    EXPECT_TRUE(pass);

    // The marker file inside the moved folder is what lets the pointer be followed.
    fl3test::write_file(fs::path(moved) / "fl3-data-folder.txt",
                        "The Ferrolance 3 data folder. Leave this file here.\n");
    ASSERT_TRUE(sdlfe::choose_write_folder(write_dir, false, &pass));
    EXPECT_EQ(write_dir, moved);
    EXPECT_TRUE(pass);
}

TEST(WriteFolder, a_legacy_code_page_refuses_a_name_outside_plain_ascii)
{
    fl3test::TempDir dir;
    const std::string usual = dir.str() + "/Spiel-\xc3\xbc";
    fl3test::ScopedEnv usual_env("FL3_USUAL_FOLDER", usual);
    fl3test::ScopedEnv old_windows("FL3_OLD_WINDOWS", "1");
    fs::create_directories(usual);
    std::string write_dir;
    testing::internal::CaptureStderr();
    // With FL3_OLD_WINDOWS set, a folder name with bytes outside plain ASCII is refused, and a
    // message naming the folder goes to stderr. A null pass pointer is accepted.
    EXPECT_FALSE(sdlfe::choose_write_folder(write_dir, false, nullptr));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(write_dir, usual) << "the folder is filled all the same";
    EXPECT_NE(err.find("letters outside plain English (it needs Windows 10 version 1903 or later):\n\n" + usual),
              std::string::npos)
        << err;
    old_windows.set(std::nullopt);
    // With the variable cleared, the same folder is accepted.
    EXPECT_TRUE(sdlfe::choose_write_folder(write_dir, false, nullptr));
}

TEST(WriteFolder, the_launcher_was_here_when_its_log_or_version_record_is)
{
    fl3test::TempDir dir;
    // An empty folder name counts as seen. An existing empty folder and a missing folder do not.
    EXPECT_TRUE(sdlfe::launcher_seen_in(""));
    EXPECT_FALSE(sdlfe::launcher_seen_in(dir.str()));
    EXPECT_FALSE(sdlfe::launcher_seen_in(dir.str() + "/missing"));
    fl3test::write_file(dir / "launcher-version.txt", "v2.4.0\n");
    EXPECT_TRUE(sdlfe::launcher_seen_in(dir.str()));
    fs::remove(dir / "launcher-version.txt");
    fs::create_directory(dir / "fl3launcher.log");
    // Only the name is checked, so even a directory called like the log file counts.
    EXPECT_TRUE(sdlfe::launcher_seen_in(dir.str())) << "anything of that name counts";
}

TEST(WriteFolder, a_marked_game_folder_is_found_from_a_folder_inside_it)
{
    fl3test::TempDir dir;
    fs::create_directories(dir / "game" / "user-data");
    // With no rebuild-game-folder.txt above it, the fallback comes back. Once the marker sits in
    // the game folder, it is found from the user-data folder below. An empty start always gives
    // the fallback.
    EXPECT_EQ(sdlfe::marked_game_folder((dir / "game" / "user-data").string(), "fallback"), "fallback");
    fl3test::write_file(dir / "game" / "rebuild-game-folder.txt", "game=fl3\n");
    EXPECT_EQ(sdlfe::marked_game_folder((dir / "game" / "user-data").string(), "fallback"), (dir / "game").string());
    EXPECT_EQ(sdlfe::marked_game_folder("", "fallback"), "fallback");
}
