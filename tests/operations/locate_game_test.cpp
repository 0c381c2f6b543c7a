// Locating the main game: which copy is used (given at start, installed by the launcher, linked),
// how a link is made, replaced by a newer copy or refused, and what the launcher records of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/config.h"
#include "games/install_record.h"
#include "operations/launcher_fixture.h"
#include "support/fake_game.h"
#include "support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

// The "games: fl3: " lines of a log, without their prefix and the status line that follows locating.
std::vector<std::string> game_lines(const std::string& log)
{
    const std::string prefix = "fl3: launcher: games: fl3: ";
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        end = end == std::string::npos ? log.size() : end;
        if (log.compare(start, prefix.size(), prefix) == 0 && log.compare(start + prefix.size(), 7, "status ") != 0)
            lines.push_back(log.substr(start + prefix.size(), end - start - prefix.size()));
        start = end + 1;
    }
    return lines;
}

class LocateGame : public fl3test::LauncherTest {
protected:
    void SetUp() override
    {
        options.write_dir = (dir / "write").string();
        fs::create_directories(dir / "games");
    }

    // A stamped copy of the main game in its own folder.
    std::string copy(const std::string& folder, const std::string& version)
    {
        fl3test::FakeGame game(dir / folder);
        game.stamp(version);
        return game.path();
    }

    // The game's own record of where its program is, in the launcher's write folder.
    void record(const std::string& program)
    {
        fl3test::write_file(dir / "write/rebuild-program.txt", "game=fl3\nprogram=" + program + "\n");
    }

    // A copy that the launcher installed into the default games folder.
    std::string installed(const std::string& tag)
    {
        const std::string program = copy("games", tag);
        sdlfe::games::InstallRecord record{"fl3", tag, "fl3.zip", std::string(64, 'a'), "github"};
        fl3test::write_file(dir / "games/rebuild-game.txt", sdlfe::games::install_record_text(record));
        return program;
    }

    // Builds the launcher as a check run (only the game's record is searched), locates game 0
    // and answers the "games: fl3:" lines.
    std::vector<std::string> locate()
    {
        sdlfe::Launcher& built = make();
        built.check_run = true;
        built.games_dir.folder = (dir / "games").string();
        built.games_dir.configured[0] = configured;
        built.games_dir.family[0] = family;
        return game_lines(logged([&] { built.locate_game(0, false); }));
    }

    std::string configured; // the game's place the player chose ("games_fl3"), if any
    std::string family;     // the game's family-layout folder, if any

    std::string config(const std::string& key) { return sdlfe::read_config_key(options.write_dir, key); }
};

} // namespace

TEST_F(LocateGame, nothing_found_leaves_the_game_not_installed)
{
    EXPECT_EQ(locate(), std::vector<std::string>{"not installed"});
    EXPECT_EQ(launcher->copies[0].kind, sdlfe::copy_none);
    EXPECT_EQ(launcher->game_program(0), "");
    EXPECT_EQ(launcher->installed_version(0), "");
}

TEST_F(LocateGame, a_recorded_copy_is_linked_and_remembered)
{
    const std::string program = copy("elsewhere", "v1.2.3");
    record(program);
    EXPECT_EQ(locate(),
              (std::vector<std::string>{"found " + program + " (its record), linked", "linked v1.2.3 at " + program}));
    EXPECT_EQ(launcher->copies[0].kind, sdlfe::copy_linked);
    EXPECT_EQ(launcher->game_program(0), program);
    EXPECT_EQ(launcher->installed_version(0), "v1.2.3");
    EXPECT_EQ(config("link_fl3"), program);
}

TEST_F(LocateGame, a_newer_copy_replaces_the_link_and_a_gone_link_is_looked_for_again)
{
    const std::string older = copy("older", "v1.2.3");
    const std::string newer = copy("newer", "v1.3.0");
    record(newer);
    ASSERT_TRUE(sdlfe::set_config_value(options.write_dir, "link_fl3", older));
    EXPECT_EQ(locate(), (std::vector<std::string>{"found " + newer + " (v1.3.0), newer than the linked " + older +
                                                      " (v1.2.3): linked",
                                                  "linked v1.3.0 at " + newer}));
    EXPECT_EQ(config("link_fl3"), newer);

    // The linked program vanished: the record's copy is linked in its place.
    launcher.reset();
    fs::remove(newer);
    record(older);
    EXPECT_EQ(locate(),
              (std::vector<std::string>{"the linked " + newer + " is gone or not this game's now",
                                        "found " + older + " (its record), linked", "linked v1.2.3 at " + older}));
    EXPECT_EQ(config("link_fl3"), older);
}

TEST_F(LocateGame, a_copy_the_player_unlinked_is_not_linked_again)
{
    const std::string program = copy("elsewhere", "v1.2.3");
    record(program);
    ASSERT_TRUE(sdlfe::set_config_value(options.write_dir, "unlinked_fl3", program));
    EXPECT_EQ(locate(), std::vector<std::string>{"not installed"});
    EXPECT_EQ(config("link_fl3"), "");
}

TEST_F(LocateGame, the_installed_copy_wins_unless_the_linked_one_is_newer)
{
    struct Row {
        const char* label;
        std::string linked_version;
        int kind;
    };
    const Row rows[] = {
        {"no linked copy", "", sdlfe::copy_installed},
        {"an older linked copy", "v1.2.3", sdlfe::copy_installed},
        {"an equal linked copy", "v1.3.0", sdlfe::copy_installed},
        {"a newer linked copy", "v1.4.0", sdlfe::copy_linked},
    };
    const std::string program = installed("v1.3.0");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        launcher.reset();
        fs::remove(dir / "write/rebuild-program.txt");
        fs::remove(dir / "write/fl3.cfg");
        std::string linked;
        if (!row.linked_version.empty()) {
            linked = copy("linked-" + row.linked_version, row.linked_version);
            record(linked);
        }
        const std::vector<std::string> lines = locate();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(launcher->copies[0].kind, row.kind);
        if (row.kind == sdlfe::copy_installed) {
            EXPECT_EQ(lines.back(), "installed v1.3.0 (github) at " + program);
            EXPECT_EQ(launcher->game_program(0), program);
            EXPECT_EQ(launcher->installed_version(0), "v1.3.0");
        } else {
            EXPECT_EQ(lines.back(), "linked " + row.linked_version + " at " + linked);
            EXPECT_EQ(launcher->game_program(0), linked);
            EXPECT_EQ(launcher->installed_version(0), row.linked_version);
        }
    }
}

TEST_F(LocateGame, a_program_given_at_start_is_kept_and_nothing_is_linked)
{
    const std::string given = copy("given", "v1.0.0");
    record(copy("elsewhere", "v1.9.0"));
    options.fl3_program = given;
    sdlfe::Launcher& built = make();
    built.check_run = true;
    built.program_known[0] = true;
    const std::vector<std::string> lines = game_lines(logged([&] { built.locate_game(0, false); }));
    EXPECT_EQ(lines, std::vector<std::string>{"beside this program"});
    EXPECT_EQ(built.copies[0].kind, sdlfe::copy_given);
    EXPECT_EQ(built.game_program(0), given);
    EXPECT_EQ(config("link_fl3"), "");
}

// LINK A COPY ALREADY INSTALLED on the main game's page: a copy of the game is linked and PLAY
// starts it, unless the launcher's own copy is newer; the launcher's own copy is not linked, and a
// file that is not the game is refused.
TEST_F(LocateGame, a_picked_copy_is_linked_unless_it_is_the_launchers_own_or_not_the_game)
{
    struct Row {
        const char* label;
        std::string installed; // the tag of a launcher-installed copy; empty: none
        std::string pick;      // the picked copy's folder, made with a copy stamped `version`
        std::string version;
        std::string status;
        bool good;
        bool linked; // "link_fl3" names the picked program
        int kind;
    };
    const Row rows[] = {
        {"a copy of the game", "", "elsewhere", "v1.2.3", "Linked 1.2.3: PLAY starts it.", true, true,
         sdlfe::copy_linked},
        {"an older copy than the launcher's", "v1.3.0", "elsewhere", "v1.2.3",
         "Linked 1.2.3. The launcher's own copy is newer, so PLAY starts that one.", true, true, sdlfe::copy_installed},
        {"the launcher's own copy", "v1.3.0", "games", "",
         "That is a copy the launcher installed: there is nothing to link.", true, false, sdlfe::copy_installed},
        {"not the game", "", "papers", "",
         "That isn't the rebuilt Ferrolance 3. For your own copy of the original game, use GAME FILES.", false, false,
         sdlfe::copy_none},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        launcher.reset();
        fs::remove_all(dir / "games");
        fs::remove_all(dir / "write");
        fs::create_directories(dir / "games");
        fs::create_directories(dir / "write");
        ASSERT_TRUE(sdlfe::set_config_value(options.write_dir, "unlinked_fl3", "/old/fl3.exe"));
        if (!row.installed.empty())
            (void)installed(row.installed);
        std::string picked = (dir / row.pick).string();
        if (!row.version.empty())
            (void)copy(row.pick, row.version);
        if (row.pick == "papers")
            fl3test::write_file(dir / "papers/readme.txt", "not a game");
        (void)locate();
        launcher->page_game = 0;
        const std::string log = logged([&] { launcher->picked(sdlfe::pick_link, picked); });
        EXPECT_EQ(launcher->status_line, row.status) << log;
        EXPECT_EQ(launcher->status_good, row.good);
        EXPECT_EQ(launcher->copies[0].kind, row.kind);
        if (row.linked) {
            EXPECT_EQ(config("link_fl3"), (dir / row.pick / "fl3.exe").string());
            EXPECT_EQ(config("unlinked_fl3"), "");
        } else {
            EXPECT_EQ(config("link_fl3"), "");
            EXPECT_EQ(config("unlinked_fl3"), "/old/fl3.exe");
        }
    }
}

// A launcher stopped between a carry-over's two renames leaves the installed copy, with the
// player's saves, aside and nothing at the game's name: locating the game puts it back, so the
// game reads as installed and the next install carries the saves as usual. That is so wherever the
// launcher keeps the game, but only in a folder marked as a games folder: elsewhere a ".fl3.old"
// may be the player's own, and it stays.
TEST_F(LocateGame, a_copy_left_aside_by_a_stopped_carry_over_is_put_back)
{
    enum Place { default_folder, family_folder, picked_place };
    struct Row {
        const char* label;
        std::string folder; // the folder that holds the copy aside, relative to the test folder
        Place place;        // what the launcher takes that folder for
        bool marked;        // it holds the games-folder mark; a folder without it may be anyone's
    };
    const Row rows[] = {
        {"the default games folder", "games", default_folder, true},
        {"the family folder", "family", family_folder, true},
        {"a games folder picked as the game's place", "picked", picked_place, true},
        {"a default folder without the games-folder mark", "games", default_folder, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        launcher.reset();
        fs::remove_all(dir / "games");
        fs::create_directories(dir / "games");
        configured = row.place == picked_place ? (dir / row.folder).string() : "";
        family = row.place == family_folder ? (dir / row.folder).string() : "";
        const fs::path games = dir / row.folder;
        if (row.marked)
            fl3test::write_file(games / "rebuild-games.txt", "# games\n");
        (void)copy(row.folder + "/.fl3.old", "v1.3.0");
        sdlfe::games::InstallRecord record{"fl3", "v1.3.0", "fl3.zip", std::string(64, 'a'), "github"};
        fl3test::write_file(games / ".fl3.old/rebuild-game.txt", sdlfe::games::install_record_text(record));
        fl3test::write_file(games / ".fl3.old/saves/slot1", "slot one");

        const std::vector<std::string> lines = locate();
        if (!row.marked) {
            EXPECT_EQ(lines, std::vector<std::string>{"not installed"});
            EXPECT_EQ(launcher->copies[0].kind, sdlfe::copy_none);
            EXPECT_FALSE(fs::exists(games / "fl3"));
            EXPECT_EQ(fl3test::read_file(games / ".fl3.old/saves/slot1"), "slot one");
            EXPECT_TRUE(fs::exists(games / ".fl3.old/rebuild-game.txt"));
            continue;
        }
        const std::string program = (games / "fl3/fl3.exe").string();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "installed v1.3.0 (github) at " + program);
        EXPECT_EQ(launcher->copies[0].kind, sdlfe::copy_installed);
        EXPECT_EQ(launcher->game_program(0), program);
        EXPECT_EQ(fl3test::read_file(games / "fl3/saves/slot1"), "slot one");
        EXPECT_FALSE(fs::exists(games / ".fl3.old"));
    }
}

// When something that is no copy of the game holds its name, the copy aside stays where it is and
// locating goes on; the log says what is in the way.
TEST_F(LocateGame, a_copy_aside_that_cannot_come_back_is_logged_and_kept)
{
    const fs::path games = dir / "games";
    fl3test::write_file(games / "rebuild-games.txt", "# games\n");
    (void)copy("games/.fl3.old", "v1.3.0");
    sdlfe::games::InstallRecord record{"fl3", "v1.3.0", "fl3.zip", std::string(64, 'a'), "github"};
    fl3test::write_file(games / ".fl3.old/rebuild-game.txt", sdlfe::games::install_record_text(record));
    fl3test::write_file(games / "fl3/notes.txt", "mine");

    const std::string place = (games / "fl3").string();
    const std::string reason = place + " is not a game the launcher installed, and the installed one waits in " +
                               (games / ".fl3.old").string() + ": move " + place + " and try again";
    EXPECT_EQ(locate(), (std::vector<std::string>{reason, "not installed"}));
    EXPECT_EQ(fl3test::read_file(games / "fl3/notes.txt"), "mine");
    EXPECT_TRUE(fs::exists(games / ".fl3.old/rebuild-game.txt"));
}
