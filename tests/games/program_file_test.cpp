/*
 * Tests how a game's program is found and read. program_path searches a folder through several
 * layouts in a fixed order, and program_file_name maps each game to its file name.
 * program_version_stamp pulls the version that follows the protocol marker inside a program's
 * bytes. The last test reads the built launcher files to check the full marker never appears in
 * them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "games/game_protocol.h"
#include "games/program_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using sdlfe::games::program_path;
using sdlfe::games::program_version_stamp;

namespace {

const std::string marker = sdlfe::games::protocol::stamp_marker();

// The form the reader accepts: marker, version, then a zero byte closing it.
std::string stamp(const std::string& version) { return marker + version + std::string(1, '\0'); }

} // namespace

TEST(ProgramFile, finds_the_program_in_each_layout_in_order)
{
    fl3test::TempDir dir;
    const std::string exe = "Ferro3.exe";
    fl3test::write_file(dir / "flat/Ferro3.exe", "1");
    fl3test::write_file(dir / "flat/usr/bin/Ferro3.exe", "2");
    fl3test::write_file(dir / "appimage/usr/bin/Ferro3.exe", "2");
    fl3test::write_file(dir / "squash/squashfs-root/usr/bin/Ferro3.exe", "3");
    // A folder named like the program sits at the flat spot, so the search must pass it over and
    // go on to usr/bin.
    fs::create_directories(dir / "folder-named/Ferro3.exe");
    fl3test::write_file(dir / "folder-named/usr/bin/Ferro3.exe", "2");
    fl3test::write_file(dir / "bundle/Game.app/Contents/MacOS/Ferro3.exe", "4");
    fl3test::write_file(dir / "capitals/Game.APP/Contents/MacOS/Ferro3.exe", "4");
    fl3test::write_file(dir / "file", "not a folder");
    struct Row {
        const char* label;
        std::string folder;
        std::string found;
    };
    // The order checked is the folder itself, then usr/bin, then squashfs-root/usr/bin, then a
    // lowercase ".app" bundle's Contents/MacOS. Where both flat and usr/bin exist, the flat one is
    // returned. An empty string means nothing was found, which covers a file, a missing folder or
    // an empty folder argument.
    const Row rows[] = {
        {"flat before usr/bin", dir.str() + "/flat", dir.str() + "/flat/Ferro3.exe"},
        {"an AppImage tree", dir.str() + "/appimage", dir.str() + "/appimage/usr/bin/Ferro3.exe"},
        {"an unpacked AppImage", dir.str() + "/squash", dir.str() + "/squash/squashfs-root/usr/bin/Ferro3.exe"},
        {"a folder of the program's name is passed over", dir.str() + "/folder-named",
         dir.str() + "/folder-named/usr/bin/Ferro3.exe"},
        {"a bundle", dir.str() + "/bundle", dir.str() + "/bundle/Game.app/Contents/MacOS/Ferro3.exe"},
        {"a bundle in capitals is not looked into", dir.str() + "/capitals", ""},
        {"a file", dir.str() + "/file", ""},
        {"a missing folder", dir.str() + "/missing", ""},
        {"no folder", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(program_path(row.folder, exe), row.found);
    }
}

TEST(ProgramFile, names_a_games_program_by_the_run_s_game_table)
{
    fl3test::TempDir dir;
    using upgrades::update::Game;
    EXPECT_EQ(sdlfe::games::program_file_name(Game::fl3), "fl3.exe");
    EXPECT_EQ(sdlfe::games::program_file_name(Game::jf), "fl3jf.exe");
    fl3test::write_file(dir / "usr/bin/fl3jf.exe", "p");
    EXPECT_EQ(program_path(dir.str(), Game::jf), dir.str() + "/usr/bin/fl3jf.exe");
    // Only the jf program exists under dir, so looking for fl3's returns an empty string.
    EXPECT_EQ(program_path(dir.str(), Game::fl3), "");
}

TEST(ProgramFile, reads_the_first_valid_version_stamp)
{
    fl3test::TempDir dir;
    // Reading is checked with 1 MiB as the unit. One stamp starts 10 bytes before that mark so it
    // crosses it, and another sits past three such blocks.
    const std::size_t block = 1048576;
    struct Row {
        const char* label;
        std::string bytes;
        std::string version;
    };
    // Rules the rows pin down: at most 63 version bytes, no space, not empty, and a closing zero
    // byte is required. An invalid stamp does not stop the search for a later valid one.
    const Row rows[] = {
        {"a plain stamp", "head" + stamp("2.1.0") + "tail", "2.1.0"},
        {"63 bytes", stamp(std::string(63, 'v')), std::string(63, 'v')},
        {"64 bytes", stamp(std::string(64, 'v')), ""},
        {"a space inside", stamp("2.1 beta"), ""},
        {"a zero byte straight after the marker", stamp(""), ""},
        {"no zero byte before the end", marker + "2.1.0", ""},
        {"an invalid stamp, then a valid one", stamp("bad one") + "xx" + stamp("3.0.0"), "3.0.0"},
        {"across two blocks", std::string(block - 10, 'x') + stamp("4.5.6"), "4.5.6"},
        {"far into the file", std::string(3 * block + 7, 'x') + stamp("7.0"), "7.0"},
        {"no marker", std::string(1000, 'x'), ""},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        fl3test::write_file(dir / "Ferro3.exe", row.bytes);
        EXPECT_EQ(program_version_stamp((dir / "Ferro3.exe").string()), row.version);
    }
    // A missing file gives an empty version rather than an error.
    EXPECT_EQ(program_version_stamp((dir / "missing.exe").string()), "");
}

TEST(ProgramFile, the_launcher_does_not_carry_the_whole_marker)
{
    // Otherwise a search for game programs could take the launcher for one of them.
    const fs::path files[] = {fs::path(FL3_BUILD_DIR) / "libfl3core.a", fs::path(FL3_BUILD_DIR) / "fl3launcher"};
    // Both the core library and the launcher binary are read whole from FL3_BUILD_DIR. Any place
    // either holds the marker's bytes in one piece fails the test.
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::string bytes = fl3test::read_file(file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.find(marker), std::string::npos);
    }
}
