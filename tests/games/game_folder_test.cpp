/*
 * Tests the per-game install record and the folder checks built on it. The record's text must
 * round-trip through read_install_record, and reading follows line-based key=value rules.
 * installed_here must match the game key exactly, and installed_files_folder must find the game
 * files in flat, sub-folder and hidden-older layouts. check_game_folder decides whether an install
 * may use a folder, giving a reason that starts with the folder's path. Each case builds its own
 * tree under a TempDir.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "games/copy_fixture.h"
#include "games/game_folder.h"
#include "games/install_record.h"
#include "support/folder_tree.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace sdlfe::games;
using fl3test::fl3;
using fl3test::FolderTree;

TEST(InstallRecord, text_is_six_lines_ended_by_line_feeds)
{
    // The 64-character sha256 is written as given, after a fixed comment line, with one key=value
    // line per field in the order game, tag, file, sha256, from. Reading the same text back
    // restores tag and from, so the writer and the reader agree on the format.
    InstallRecord record{"fl3", "v2.0.0", "fl3-v2.0.0-win64.zip", std::string(64, 'b'), "github"};
    EXPECT_EQ(install_record_text(record),
              "# Installed by the Ferrolance 3 Vidarod launcher. This folder is the launcher's: UPDATE replaces it.\n"
              "game=fl3\ntag=v2.0.0\nfile=fl3-v2.0.0-win64.zip\nsha256=" +
                  std::string(64, 'b') + "\nfrom=github\n");
    InstallRecord back;
    ASSERT_TRUE(read_install_record(install_record_text(record), back));
    EXPECT_EQ(back.tag, "v2.0.0");
    EXPECT_EQ(back.from, "github");
}

TEST(InstallRecord, reading_rules)
{
    struct Row {
        const char* label;
        const char* text;
        bool read;
        const char* game;
        const char* tag;
    };
    // Each row also gives the game and tag expected afterwards, even when reading fails. The "no
    // game line" row returns false yet leaves tag as v1, so fields are filled line by line and a
    // game line is only required at the end. Blanks after a value are kept, a blank before a key
    // leaves that line unrecognised, a repeated key keeps its last value, and only the first '='
    // splits key from value.
    const Row rows[] = {
        {"line feeds", "# c\ngame=fl3\ntag=v1\n", true, "fl3", "v1"},
        {"carriage returns", "# c\r\ngame=fl3\r\ntag=v1\r\n", true, "fl3", "v1"},
        {"no game line", "# c\ntag=v1\nfile=x.zip\nsha256=00\nfrom=file\n", false, "", "v1"},
        {"blank after the value", "game=fl3 \n", true, "fl3 ", ""},
        {"blank before the key", " game=fl3\n", false, "", ""},
        {"later line wins", "game=fl1\ngame=fl3\n", true, "fl3", ""},
        {"last line without line feed", "tag=v1\ngame=fl3", true, "fl3", "v1"},
        {"value holds '='", "game=fl3\ntag=a=b\n", true, "fl3", "a=b"},
    };
    for (const Row& row : rows) {
        InstallRecord record;
        EXPECT_EQ(read_install_record(row.text, record), row.read) << row.label;
        EXPECT_EQ(record.game, row.game) << row.label;
        EXPECT_EQ(record.tag, row.tag) << row.label;
    }
}

// installed_here reads rebuild-game.txt in the given folder: game=fl1r is not taken for fl1, and a
// folder that does not exist answers false.
TEST(GameFolder, installed_here_compares_the_key_exactly)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "a/rebuild-game.txt", "game=fl1r\n");
    fl3test::write_file(dir / "b/rebuild-game.txt", "game=fl1\n");
    EXPECT_FALSE(installed_here(dir / "a", upgrades::update::Game::fl1));
    EXPECT_TRUE(installed_here(dir / "b", upgrades::update::Game::fl1));
    EXPECT_FALSE(installed_here(dir / "missing", upgrades::update::Game::fl1));
}

TEST(GameFolder, files_folder_of_each_layout)
{
    fl3test::TempDir dir;
    // With the fixture copy both at the top and under fl3, the top wins. The sub-folder and
    // .rebuild-older layouts return those sub-folders, a folder with no copy returns itself, and
    // an empty path gives an empty answer.
    fl3test::make_folder_tree(dir / "flat",
                              fl3test::joined({fl3test::old_copy(), fl3test::under("fl3", fl3test::old_copy())}));
    fl3test::make_folder_tree(dir / "sub", fl3test::under("fl3", fl3test::old_copy()));
    fl3test::make_folder_tree(dir / "older", fl3test::under(".rebuild-older", fl3test::old_copy()));
    fl3test::make_folder_tree(dir / "none", {{"x", "file:x"}});
    EXPECT_EQ(installed_files_folder(dir.str() + "/flat", fl3), dir.str() + "/flat");
    EXPECT_EQ(installed_files_folder(dir.str() + "/sub", fl3), dir.str() + "/sub/fl3");
    EXPECT_EQ(installed_files_folder(dir.str() + "/older", fl3), dir.str() + "/older/.rebuild-older");
    EXPECT_EQ(installed_files_folder(dir.str() + "/none", fl3), dir.str() + "/none");
    EXPECT_EQ(installed_files_folder("", fl3), "");
}

TEST(GameFolder, copy_without_its_program_is_no_installed_copy)
{
    fl3test::TempDir dir;
    fl3test::make_folder_tree(dir / "g", fl3test::old_copy());
    InstallRecord record;
    std::string program;
    ASSERT_TRUE(installed_copy_at(dir.str() + "/g", fl3, &record, &program));
    EXPECT_EQ(record.tag, "v1.0.0");
    EXPECT_EQ(program, dir.str() + "/g/fl3.exe");

    // Deleting only the program leaves the install record in place. installed_here still says yes,
    // while installed_copy_at says no and leaves record and program empty.
    fs::remove(dir / "g/fl3.exe");
    record = {};
    program.clear();
    EXPECT_FALSE(installed_copy_at(dir.str() + "/g", fl3, &record, &program));
    EXPECT_TRUE(installed_here(dir / "g", fl3));
    EXPECT_EQ(record.game, "");
    EXPECT_EQ(program, "");
}

TEST(GameFolder, whether_an_install_may_use_a_folder)
{
    fl3test::TempDir dir;
    const FolderTree ours = {{"rebuild-game-folder.txt", "file:# c\ngame=fl3\n"}};
    struct Row {
        const char* label;
        FolderTree tree; // empty: nothing is made
        bool ok;
        const char* reason_tail; // after the folder's path
    };
    // Rows are judged for fl3. A missing or empty folder, user data and the games index may be
    // used; any other content needs this game's folder record first. A CR LF folder record is
    // refused as another game's, although read_install_record accepts CR LF. Under this game's
    // record, a copy at the top or in the fl3 sub-folder is allowed alongside install and music.
    // An fl3 sub-folder without the copy, or any other file, is named in the reason.
    const Row rows[] = {
        {"missing", {}, true, ""},
        {"empty", {{"", "folder"}}, true, ""},
        {"user data and records", {{"user-data", "folder"}, {"rebuild-games.txt", "file:"}}, true, ""},
        {"only .DS_Store", {{".DS_Store", "file:"}}, false, " holds files that are not this game's"},
        {"another game's folder",
         {{"rebuild-game-folder.txt", "file:game=fl1\n"}, {"x", "file:"}},
         false,
         " is another game's folder"},
        {"record with CR LF",
         {{"rebuild-game-folder.txt", "file:game=fl3\r\n"}, {"x", "file:"}},
         false,
         " is another game's folder"},
        {"another game installed here", fl3test::joined({ours, {{"rebuild-game.txt", "file:game=fl1\n"}}}), false,
         " holds another game the launcher installed"},
        {"a flat copy of this game", fl3test::joined({ours, fl3test::old_copy()}), true, ""},
        {"a stranger's key sub-folder", fl3test::joined({ours, {{"fl3/x", "file:"}}}), false,
         " holds fl3, which is not the launcher's (a copy installed another way)"},
        {"a sub-folder copy and kept names",
         fl3test::joined(
             {ours, fl3test::under("fl3", fl3test::old_copy()), {{"install/x", "file:"}, {"music", "folder"}}}),
         true, ""},
        {"a file of its own", fl3test::joined({ours, {{"Setup.log", "file:"}}}), false,
         " holds Setup.log, which is not the launcher's (a copy installed another way)"},
    };
    int i = 0;
    for (const Row& row : rows) {
        // Each row gets its own folder, f0, f1 and so on, so trees from earlier rows never mix in.
        fs::path folder = dir / ("f" + std::to_string(i++));
        if (!row.tree.empty()) {
            FolderTree tree = row.tree;
            // The "" key only marks the empty row; erasing it leaves no entries, so that row's
            // folder is made with nothing in it.
            tree.erase("");
            fl3test::make_folder_tree(folder, tree);
        }
        // Starting from "untouched" proves that a passing check leaves reason as it was.
        std::string reason = "untouched";
        bool ok = check_game_folder(folder.string(), fl3, reason);
        EXPECT_EQ(ok, row.ok) << row.label;
        EXPECT_EQ(reason, row.ok ? "untouched" : folder.string() + row.reason_tail) << row.label;
    }
}

TEST(GameFolder, links_and_files_are_refused_as_folders)
{
    fl3test::TempDir dir;
    fs::create_directories(dir / "real");
    // A directory symlink is reported as a file rather than followed, and an empty path gets a
    // reason of its own.
    fs::create_directory_symlink(dir / "real", dir / "link");
    fl3test::write_file(dir / "file", "x");
    std::string reason;
    EXPECT_FALSE(check_game_folder((dir / "link").string(), fl3, reason));
    EXPECT_EQ(reason, (dir / "link").string() + " is a file, not a folder");
    EXPECT_FALSE(check_game_folder((dir / "file").string(), fl3, reason));
    EXPECT_FALSE(check_game_folder("", fl3, reason));
    EXPECT_EQ(reason, "there is no folder for it");
}
