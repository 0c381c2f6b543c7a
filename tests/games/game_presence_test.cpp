/*
 * Tests game_presence_for, which is built from the write folder and the default games folder and
 * answers "installed here", "linked here" or an empty string for a game key. The rows show that an
 * install record counts only when its game matches and the folder configured in fl3.cfg, if any,
 * holds it. A link counts only when it names a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "games/game_presence.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

TEST(GamePresence, answers_from_the_install_record_then_the_link)
{
    fl3test::TempDir dir;
    const std::string write_dir = (dir / "data").string();
    const std::string games = (dir / "games").string();
    const std::string record = "game=fl1\ntag=v1.2.3\nfile=x.zip\nsha256=" + std::string(64, 'a') + "\nfrom=github\n";

    struct Row {
        const char* label;
        std::function<void()> make;
        std::string default_games;
        const char* answer;
    };
    const Row rows[] = {
        {"nothing", [] {}, games, ""},
        {"a record in the default games folder",
         [&] { fl3test::write_file(dir / "games/fl1/rebuild-game.txt", record); }, games, "installed here"},
        {"a record of another game", [&] { fl3test::write_file(dir / "games/fl1/rebuild-game.txt", "game=fl3\n"); },
         games, ""},
        {"the folder named in fl3.cfg wins over the default",
         [&] {
             // games_fl1 sends the lookup to the empty other folder, so the record in the default
             // folder is not consulted.
             fl3test::write_file(dir / "data/fl3.cfg", "games_fl1=" + (dir / "other").string() + "\n");
             fl3test::write_file(dir / "games/fl1/rebuild-game.txt", record);
         },
         games, ""},
        {"a link to the program",
         [&] {
             fl3test::write_file(dir / "fl1r/fl1.exe", "program");
             fl3test::write_file(dir / "data/fl3.cfg", "link_fl1=" + (dir / "fl1r/fl1.exe").string() + "\n");
         },
         games, "linked here"},
        {"a link to a folder",
         [&] {
             fs::create_directories(dir / "fl1r");
             // A link that names a folder instead of a program file does not count.
             fl3test::write_file(dir / "data/fl3.cfg", "link_fl1=" + (dir / "fl1r").string() + "\n");
         },
         games, ""},
        {"no default games folder (a hidden run): only the link counts",
         [&] {
             fl3test::write_file(dir / "games/fl1/rebuild-game.txt", record);
             fl3test::write_file(dir / "fl1r/fl1.exe", "program");
             fl3test::write_file(dir / "data/fl3.cfg", "link_fl1=" + (dir / "fl1r/fl1.exe").string() + "\n");
         },
         "", "linked here"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Every row starts from an empty data folder and none of the others, so files made by
        // earlier rows never answer.
        for (const char* folder : {"data", "games", "other", "fl1r"})
            fs::remove_all(dir / folder);
        fs::create_directories(dir / "data");
        row.make();
        EXPECT_EQ(sdlfe::game_presence_for(write_dir, row.default_games)("fl1"), row.answer);
    }
}
