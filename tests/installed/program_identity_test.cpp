/*
 * Checks how a game's version is read from its program and how a picked path leads to the program.
 * FakeGame lays out a program under a numbered folder with a version stamp and an optional
 * [status] script. status_of writes a script that prints the kit, game and version as JSON, and
 * `failing` is a script that exits 1.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "installed/program_identity.h"
#include "support/fake_game.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using sdlfe::games::AskStatus;
using sdlfe::games::program_from_pick;
using sdlfe::games::program_version;
using upgrades::update::Game;

namespace {

std::string status_of(const std::string& game, const std::string& version)
{
    return "[status]\nprint {\"kit\":1,\"game\":\"" + game + "\",\"version\":\"" + version + "\"}\n";
}

} // namespace

TEST(ProgramVersion, tells_the_version_from_the_stamp_or_an_allowed_status)
{
    fl3test::TempDir dir;
    fs::create_directories(dir / "folder");
    struct Row {
        const char* label;
        std::string stamp;  // "" leaves a marker without a version
        std::string status; // the [status] section; "" for the default
        Game game;
        AskStatus ask;
        std::string version;
    };
    const std::string failing = "[status]\nexit 1\n";
    // A well-formed stamp wins even when the status would fail. A stamp that is malformed or
    // belongs to the other game gives an empty version, with no fall back to the status. With no
    // stamp, the status is asked only with AskStatus::yes, and only an answer for the asked game
    // counts. For ewkrm, an answer naming neither game nor version gives 'unknown'.
    const Row rows[] = {
        {"the game's own stamp", "v1.2.3", failing, Game::fl3, AskStatus::yes, "v1.2.3"},
        {"a letter after the prefix", "vx1.2", status_of("ferro3", "1.2.3"), Game::fl3, AskStatus::yes, ""},
        {"the prefix alone", "v", status_of("ferro3", "1.2.3"), Game::fl3, AskStatus::yes, ""},
        {"the expansion's stamp asked as fl3", "jf-v1.2.3", "", Game::fl3, AskStatus::yes, ""},
        {"the expansion's stamp asked as jf", "jf-v1.2.3", "", Game::jf, AskStatus::no, "jf-v1.2.3"},
        {"no stamp, not to be asked", "", status_of("ferro3", "1.2.3"), Game::fl3, AskStatus::no, ""},
        {"no stamp, the right game answers", "", status_of("ferro3", "1.2.3"), Game::fl3, AskStatus::yes, "1.2.3"},
        {"no stamp, another game answers", "", status_of("ferro3", "1.2.3"), Game::jf, AskStatus::yes, ""},
        {"no identity, the expansion answers", "", status_of("ferro3-jf", "1.2.3"), Game::ewkrm, AskStatus::yes, ""},
        {"no identity, nothing named", "", status_of("", ""), Game::ewkrm, AskStatus::yes, "unknown"},
        {"a status that fails", "", failing, Game::fl3, AskStatus::yes, ""},
    };
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // A fresh numbered folder per row keeps one row's stamp and script from reaching the next.
        fl3test::FakeGame game(dir / std::to_string(i++));
        game.stamp(row.stamp);
        if (!row.status.empty())
            game.script(row.status);
        EXPECT_EQ(program_version(game.path(), row.game, row.ask), row.version);
    }
}

TEST(ProgramVersion, runs_nothing_for_what_is_no_file)
{
    fl3test::TempDir dir;
    fs::create_directories(dir / "folder");
    // An empty path, a missing one and a folder all give an empty version.
    for (const std::string& path : {std::string(), (dir / "missing").string(), (dir / "folder").string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(program_version(path, Game::fl3, AskStatus::yes), "");
    }
}

TEST(ProgramFromPick, finds_the_program_a_pick_stands_for)
{
    fl3test::TempDir dir;
    const std::string root = dir.str();
    fl3test::write_file(dir / "flat/fl3.exe", "p");
    fl3test::write_file(dir / "flat/readme.txt", "r");
    fl3test::write_file(dir / "upper/FL3.EXE", "p");
    fl3test::write_file(dir / "image/Game.AppImage", "p");
    fl3test::write_file(dir / "keyed/fl3/fl3.exe", "p");
    fl3test::write_file(dir / "Game.App/fl3.exe", "p");
    fl3test::write_file(dir / "Real.app/Contents/MacOS/fl3.exe", "p");
    fl3test::write_file(dir / "other/readme.txt", "r");
    struct Row {
        const char* label;
        std::string picked;
        std::string program;
    };
    // A folder gives the program inside it or under the game's key, and a file gives the program
    // beside it. A name in another case, or an AppImage, is taken as picked. Game.App holds
    // fl3.exe at its top yet gives nothing, so a bundle is searched only under Contents/MacOS,
    // whatever the case of its suffix and with or without a trailing slash.
    const Row rows[] = {
        {"nothing picked", "", ""},
        {"a folder holding the program", root + "/flat", root + "/flat/fl3.exe"},
        {"the program under another letter case", root + "/upper/FL3.EXE", root + "/upper/FL3.EXE"},
        {"an AppImage", root + "/image/Game.AppImage", root + "/image/Game.AppImage"},
        {"a folder with the program under the game's key", root + "/keyed", root + "/keyed/fl3/fl3.exe"},
        {"a bundle without the program inside", root + "/Game.App", ""},
        {"a bundle", root + "/Real.app", root + "/Real.app/Contents/MacOS/fl3.exe"},
        {"a bundle picked with a trailing slash", root + "/Real.app/", root + "/Real.app/Contents/MacOS/fl3.exe"},
        {"a file beside the program", root + "/flat/readme.txt", root + "/flat/fl3.exe"},
        {"a file with no program beside it", root + "/other/readme.txt", ""},
        {"a missing path", root + "/missing", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(program_from_pick(row.picked, Game::fl3), row.program);
    }
}
