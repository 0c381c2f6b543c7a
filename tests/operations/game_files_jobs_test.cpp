// The GAME FILES road through the launcher, against the fake game as the kit: a look at a copy
// and what its end shows, INSTALL on the found-copy question, a catalog game's kit looking at and
// installing its files and the start that waited for them, ADD FROM MY DISC going on into the
// movie conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/config.h"
#include "operations/launcher_fixture.h"
#include "support/fake_game.h"
#include "support/scoped_env.h"
#include "support/wait_until.h"

namespace fs = std::filesystem;
using namespace fl3test;
using sdlfe::Launcher;

namespace {

using Strings = std::vector<std::string>;

class GameFilesJobs : public LauncherTest {
protected:
    void SetUp() override
    {
        options.write_dir = (dir / "write").generic_string();
        options.fl3_program = main_game.path();
        main_game.stamp("1.4.0");
    }

    // The main game's kit: a status that drives its setup with `files`, then the given sections.
    void main_script(const std::string& sections, const std::string& files = "{\"state\":\"missing\"}",
                     const std::string& pending = "[]")
    {
        main_game.script("[status]\nprint {\"kit\":1,\"game\":\"ferro3\",\"version\":\"1.4.0\",\"setup\":1,"
                         "\"play\":1,\"files\":" +
                         files + ",\"first_run\":{\"pending\":" + pending + "}}\n" + sections);
    }

    // The launcher with the main game's status taken.
    Launcher& make_asked()
    {
        Launcher& l = make();
        (void)logged([&] { l.ask_status(0); });
        EXPECT_TRUE(l.answered[0]) << l.status_text[0];
        return l;
    }

    // The setup runs of a fake game (not its status asks), in order.
    static std::vector<Strings> setup_runs(const FakeGame& game)
    {
        std::vector<Strings> runs;
        for (const FakeRun& run : game.runs())
            if (!run.args.empty() && run.args[0] == "--setup")
                runs.push_back(run.args);
        return runs;
    }

    std::string write_dir() const { return options.write_dir; }

    FakeGame main_game{dir / "fl3"};
};

} // namespace

TEST_F(GameFilesJobs, a_look_at_a_copy_ends_on_the_question_the_main_screen_or_back_on_the_find_screen)
{
    const std::string in_place = (dir / "copy").generic_string();
    struct Row {
        const char* label;
        std::string look; // the look's section
        int screen;
        std::string status;
        bool good;
        std::string plate; // the found-copy plate, on the question
    };
    const Row rows[] = {
        {"a copy set up from where it lies: the plate is the picked path's last part",
         "print {\"done\":true,\"ok\":true,\"words\":\"Ferrolance 3 on a disc.\"}", sdlfe::screen_confirm, "", true,
         "Ferro3.exe"},
        {"the kit names the copy it found",
         "print {\"done\":true,\"ok\":true,\"words\":\"A download.\",\"path\":\"/dl/fl3.zip\"}", sdlfe::screen_confirm,
         "", true, "fl3.zip"},
        {"a copy used in place is taken at once",
         "print {\"done\":true,\"ok\":true,\"in_place\":true,\"where\":\"" + in_place + "\"}", sdlfe::screen_main,
         "Found Ferrolance 3", true, ""},
        {"the kit refuses the copy", "print {\"done\":true,\"ok\":false,\"summary\":\"Not Ferrolance 3.\"}",
         sdlfe::screen_find, "Not Ferrolance 3.", false, ""},
        {"the kit dies without an answer", "exit 3", sdlfe::screen_find,
         "Its setup closed with an error; see fl3launcher.log.", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        fs::remove_all(dir / "write");
        fs::remove(main_game.log_path());
        main_script("[setup --look]\n" + row.look + "\n");
        Launcher& l = make_asked();
        l.status_line.clear();
        (void)logged([&] { l.look_at_copy("/media/disc/Ferro3.exe"); });
        EXPECT_EQ(l.screen, sdlfe::screen_work);
        finish_job();

        EXPECT_EQ(setup_runs(main_game),
                  (std::vector<Strings>{{"--setup", "--look", "/media/disc/Ferro3.exe", "--write-dir", write_dir()}}));
        EXPECT_EQ(l.screen, row.screen);
        EXPECT_TRUE(l.status_line.starts_with(row.status)) << l.status_line;
        EXPECT_EQ(l.status_good, row.good);
        if (row.screen == sdlfe::screen_confirm) {
            EXPECT_EQ(l.confirm_kind, sdlfe::confirm_found_copy);
            EXPECT_EQ(l.found_name, row.plate);
            EXPECT_TRUE(l.confirm_words.ends_with(" Your own files are only read, and may be deleted afterwards."));
            EXPECT_EQ(l.files_target, write_dir() + "/install");
        }
        if (row.screen == sdlfe::screen_main) {
            EXPECT_TRUE(l.main_install.found);
            EXPECT_EQ(l.main_install.folder, in_place);
            EXPECT_EQ(sdlfe::read_config_key(write_dir(), "install"), in_place);
        }
        launcher.reset();
        sdlfe::set_closing(false);
    }
}

// INSTALL hands the kit the copy it looked at (not the folder shown on the question, where the
// files will go); the finished install is recorded and taken as the main game.
TEST_F(GameFilesJobs, install_on_the_question_hands_the_kit_the_copy_it_looked_at)
{
    const std::string installed = (dir / "installed").generic_string();
    main_script(
        "[setup --look]\nprint {\"done\":true,\"ok\":true,\"words\":\"Ferrolance 3 on a disc.\"}\n"
        "[setup --install]\nprint {\"done\":true,\"ok\":true,\"summary\":\"Ferrolance 3 is set up.\",\"where\":\"" +
            installed + "\"}\n",
        "{\"state\":\"ready\",\"where\":\"" + installed + "\",\"data\":\"1.2\"}");
    Launcher& l = make_asked();
    (void)logged([&] { l.look_at_copy("/media/disc/Ferro3.exe"); });
    finish_job();
    ASSERT_EQ(l.screen, sdlfe::screen_confirm);
    EXPECT_EQ(l.files_target, write_dir() + "/install") << "the question shows where the files go";

    (void)logged([&] { l.activate(30); });
    ASSERT_EQ(l.screen, sdlfe::screen_work);
    finish_job();
    const std::vector<Strings> runs = setup_runs(main_game);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1], (Strings{"--setup", "--install", "/media/disc/Ferro3.exe", "--write-dir", write_dir()}));
    EXPECT_EQ(sdlfe::read_config_key(write_dir(), "install"), installed);
    EXPECT_TRUE(l.main_install.found);
    EXPECT_EQ(l.main_install.folder, installed);
    EXPECT_EQ(l.status_line, "Ferrolance 3 is set up.");
    EXPECT_TRUE(l.status_good);
    EXPECT_EQ(l.screen, sdlfe::screen_main);
}

// A catalog game's kit: PLAY of a game whose files are not set up opens its kit's GAME FILES; FIND
// THE GAME searches and looks (kind 11), INSTALL installs (kind 12) into the kit's own folder or the
// chosen one, and the start that waited for the files follows.
TEST_F(GameFilesJobs, a_catalog_games_kit_sets_its_files_up_and_the_waiting_start_follows)
{
    FakeGame kit(dir / "fl1r", "fl1r.exe");
    kit.stamp("1.4.0");
    options.fl1r_program = kit.path();
    const std::string chosen = (dir / "chosen").generic_string();
    struct Row {
        std::string chosen; // the games_fl1r folder; empty: none
        std::string target;
        Strings install;
    };
    const Row rows[] = {
        {"", "/games/fl1r-files", {"--setup", "--install", "/media/cd"}},
        {chosen, chosen + "/install", {"--setup", "--install", "/media/cd", "--folder", chosen}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chosen);
        fs::remove(kit.log_path());
        const std::string status = "[status]\nprint {\"kit\":1,\"game\":\"fl1r\",\"version\":\"1.4.0\",\"setup\":1,"
                                   "\"play\":1,\"files\":{\"state\":\"";
        const std::string tasks =
            "\"}}\n[setup --describe]\nprint {\"done\":true,\"ok\":true,\"pick_words\":\"your Ferrolance 1 disc\"}\n"
            "[setup --search]\nprint {\"done\":true,\"ok\":true,\"path\":\"/media/cd\"}\n"
            "[setup --look]\nprint {\"done\":true,\"ok\":true,\"words\":\"Ferrolance 1 on a CD.\","
            "\"into\":\"/games/fl1r-files\"}\n"
            "[setup --install]\nprint {\"done\":true,\"ok\":true,\"summary\":\"Its game files are set up.\"}\n";
        kit.script(status + "missing" + tasks);
        Launcher& l = make();
        l.games_dir.configured[3] = row.chosen;
        (void)logged([&] {
            l.ask_status(3);
            l.start_catalog_game(3, false);
        });
        ASSERT_EQ(l.screen, sdlfe::screen_find) << l.status_line;
        EXPECT_EQ(l.kit_files.game, 3);
        EXPECT_FALSE(l.running[3].process) << "nothing starts before the files are set up";

        (void)logged([&] { l.search(); });
        finish_job();
        ASSERT_EQ(l.screen, sdlfe::screen_confirm) << l.status_line;
        EXPECT_EQ(l.found_name, "cd");
        EXPECT_EQ(l.files_target, row.target);

        (void)logged([&] { l.activate(30); });
        ASSERT_EQ(l.screen, sdlfe::screen_work);
        // The files count as set up once the install is over (the script is not changed under a
        // running kit).
        ASSERT_TRUE(wait_until([&] { return l.work->done.load(); }));
        kit.script(status + "ready" + tasks);
        const std::string finished = finish_job();
        const std::vector<Strings> runs = setup_runs(kit);
        EXPECT_EQ(
            runs,
            (std::vector<Strings>{
                {"--setup", "--describe"}, {"--setup", "--search"}, {"--setup", "--look", "/media/cd"}, row.install}));
        EXPECT_NE(finished.find("fl3: launcher: Its game files are set up.\n"), std::string::npos) << finished;
        EXPECT_EQ(l.screen, sdlfe::screen_main);
        ASSERT_NE(l.running[3].process, nullptr) << "the start that waited for the files";
        EXPECT_TRUE(wait_until([&] {
            l.watch_started_games();
            return !l.running[3].process;
        }));
        launcher.reset();
        sdlfe::set_closing(false);
    }
}

TEST_F(GameFilesJobs, a_kit_look_that_finds_nothing_fails_or_uses_the_copy_in_place)
{
    FakeGame kit(dir / "fl1r", "fl1r.exe");
    kit.stamp("1.4.0");
    options.fl1r_program = kit.path();
    struct Row {
        const char* label;
        std::string path; // handed to the look; empty: FIND THE GAME
        std::string task; // the search's or the look's section
        int screen;
        std::string status;
        bool good;
        bool picker;
    };
    const Row rows[] = {
        {"nothing found, nothing said: the player is asked to pick it", "",
         "[setup --search]\nprint {\"done\":true,\"ok\":true}", sdlfe::screen_find,
         "Not found on this computer. Pick it: your Ferrolance 1 disc.", true, true},
        {"nothing found, the kit says why", "",
         "[setup --search]\nprint {\"done\":true,\"ok\":true,\"summary\":\"No CD in the drive.\"}", sdlfe::screen_find,
         "No CD in the drive.", false, false},
        {"a picked copy the kit refuses", "/pick",
         "[setup --look]\nprint {\"done\":true,\"ok\":false,\"summary\":\"Not Ferrolance 1.\"}", sdlfe::screen_find,
         "Not Ferrolance 1.", false, false},
        {"a picked copy used in place: set up, no start was asked", "/pick",
         "[setup --look]\nprint {\"done\":true,\"ok\":true,\"in_place\":true,\"words\":\"Used where it "
         "is.\",\"where\":\"/pick\"}",
         sdlfe::screen_main, "Used where it is.", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        kit.script("[status]\nprint {\"kit\":1,\"game\":\"fl1r\",\"version\":\"1.4.0\",\"setup\":1,\"play\":1,"
                   "\"files\":{\"state\":\"ready\"}}\n"
                   "[setup --describe]\nprint {\"done\":true,\"ok\":true,\"pick_words\":\"your Ferrolance 1 disc\"}\n" +
                   row.task + "\n");
        Launcher& l = make();
        (void)logged([&] {
            l.ask_status(3);
            l.show_game_files(3);
        });
        ASSERT_EQ(l.kit_files.game, 3) << l.status_line;
        (void)logged([&] {
            if (row.path.empty())
                l.search();
            else
                l.kit_look(row.path);
        });
        finish_job();
        EXPECT_EQ(l.screen, row.screen);
        EXPECT_EQ(l.status_line, row.status);
        EXPECT_EQ(l.status_good, row.good);
        EXPECT_EQ(l.picker.wanted, row.picker);
        EXPECT_FALSE(l.running[3].process);
        launcher.reset();
        sdlfe::set_closing(false);
    }
}

// ADD FROM MY DISC for a main game whose movies wait: the conversion runs next, and its end shows
// what the disc did on the screen the add was started from.
TEST_F(GameFilesJobs, a_disc_add_goes_on_into_the_movie_conversion_then_shows_its_outcome)
{
    const std::string installed = (dir / "installed").generic_string();
    fs::create_directories(installed);
    main_script("[setup --add]\nprint {\"done\":true,\"ok\":true,\"summary\":\"Added from your disc.\"}\n"
                "[setup --first-run]\nprint {\"done\":true,\"ok\":true,\"summary\":\"Movies converted.\"}\n",
                "{\"state\":\"ready\",\"where\":\"" + installed + "\",\"data\":\"1.2\"}", "[\"movies\"]");
    Launcher& l = make_asked();
    (void)logged([&] { l.locate_main_game(); });
    ASSERT_TRUE(l.main_install.found);
    l.screen = sdlfe::screen_find;
    (void)logged([&] { l.add_from_disc("/media/disc"); });
    finish_job();
    ASSERT_EQ(l.screen, sdlfe::screen_work) << "the conversion runs: " << l.status_line;
    finish_job();
    EXPECT_EQ(setup_runs(main_game),
              (std::vector<Strings>{{"--setup", "--add", "/media/disc", "--write-dir", write_dir()},
                                    {"--setup", "--first-run", "movies", "--write-dir", write_dir()}}));
    EXPECT_EQ(l.status_line, "Added from your disc.");
    EXPECT_EQ(l.screen, sdlfe::screen_find);
    EXPECT_FALSE(l.continuation);
}

// PLAY with the movies waiting converts them once, then carries PLAY on, even when the conversion
// failed; the program still lists the movies afterwards, and PLAY does not convert a second time.
TEST_F(GameFilesJobs, play_converts_the_waiting_movies_once_then_starts_the_game)
{
    const std::string installed = (dir / "installed").generic_string();
    fs::create_directories(installed);
    const std::string go = (dir / "go").generic_string();
    struct Row {
        const char* label;
        std::string conversion;
    };
    const Row rows[] = {
        {"converted", "print {\"done\":true,\"ok\":true,\"summary\":\"Movies converted.\"}"},
        {"the conversion failed", "exit 3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        fs::remove(main_game.log_path());
        fs::remove(go);
        main_script("[setup --first-run]\n" + row.conversion + "\n[run]\nawait " + go + "\n",
                    "{\"state\":\"ready\",\"where\":\"" + installed + "\",\"data\":\"1.2\"}", "[\"movies\"]");
        Launcher& l = make_asked();
        (void)logged([&] {
            l.locate_main_game();
            l.play();
        });
        ASSERT_EQ(l.screen, sdlfe::screen_work) << l.status_line;
        EXPECT_FALSE(l.running[0].process) << "the game waits for the conversion";
        finish_job();
        EXPECT_EQ(setup_runs(main_game),
                  (std::vector<Strings>{{"--setup", "--first-run", "movies", "--write-dir", write_dir()}}));
        ASSERT_NE(l.running[0].process, nullptr) << l.status_line;
        EXPECT_FALSE(l.work);
        write_file(go, "");
        EXPECT_TRUE(wait_until([&] {
            l.watch_started_games();
            return !l.running[0].process;
        }));
        launcher.reset();
        sdlfe::set_closing(false);
    }
}

TEST_F(GameFilesJobs, a_kit_that_cannot_describe_its_files_is_named_on_the_main_screen)
{
    FakeGame kit(dir / "fl1r", "fl1r.exe");
    kit.stamp("1.4.0");
    options.fl1r_program = kit.path();
    const std::pair<std::string, std::string> rows[] = {
        {"print {\"done\":true,\"ok\":false,\"summary\":\"No kit here.\"}", "Ferrolance 1 Vidarod: No kit here."},
        {"print {\"done\":true,\"ok\":false}", "Ferrolance 1 Vidarod: its setup did not answer."},
    };
    for (const auto& [describe, status] : rows) {
        SCOPED_TRACE(status);
        kit.script("[status]\nprint {\"kit\":1,\"game\":\"fl1r\",\"version\":\"1.4.0\",\"setup\":1,\"play\":1,"
                   "\"files\":{\"state\":\"missing\"}}\n[setup --describe]\n" +
                   describe + "\n");
        Launcher& l = make();
        l.screen = sdlfe::screen_game;
        (void)logged([&] {
            l.ask_status(3);
            l.show_game_files(3);
        });
        EXPECT_EQ(l.status_line, status);
        EXPECT_FALSE(l.status_good);
        EXPECT_EQ(l.screen, sdlfe::screen_main);
        EXPECT_EQ(l.kit_files.game, -1);
        launcher.reset();
        sdlfe::set_closing(false);
    }
}

TEST_F(GameFilesJobs, a_main_game_too_old_to_set_its_files_up_is_offered_no_screen_of_its_own)
{
    main_game.script("[status]\nprint {\"kit\":1,\"game\":\"ferro3\",\"version\":\"1.4.0\",\"setup\":0}\n");
    Launcher& l = make_asked();
    (void)logged([&] { l.show_game_files(0); });
    EXPECT_EQ(l.status_line, "This Ferrolance 3 is older than the launcher: update it to set up its game files.");
    EXPECT_FALSE(l.status_good);
    EXPECT_EQ(l.screen, sdlfe::screen_main);
    EXPECT_TRUE(setup_runs(main_game).empty());
}

// ADD FROM MY DISC while the music was missing: when the disc did not bring it, the player is asked
// whether to play without it, the disc's outcome in the question; when it did, the outcome shows
// on the screen the add was started from.
TEST_F(GameFilesJobs, a_disc_add_that_left_the_music_missing_asks_about_playing_without_it)
{
    const std::string installed = (dir / "installed").generic_string();
    fs::create_directories(installed);
    const std::string add = "[setup --add]\nprint {\"done\":true,\"ok\":true,\"summary\":\"Added the movies.\"}\n";
    auto status = [&](const std::string& lacks) {
        return "[status]\nprint "
               "{\"kit\":1,\"game\":\"ferro3\",\"version\":\"1.4.0\",\"setup\":1,\"play\":1,\"files\":{\"state\":"
               "\"ready\",\"where\":\"" +
               installed + "\",\"data\":\"1.2\",\"lacks\":" + lacks + "}}\n" + add;
    };
    struct Row {
        const char* label;
        std::string lacks_after;
        int screen;
        std::string status;
    };
    const Row rows[] = {
        {"still no music", "[\"music\"]", sdlfe::screen_confirm, ""},
        {"the music came", "[]", sdlfe::screen_find, "Added the movies."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        main_game.script(status("[\"music\"]"));
        Launcher& l = make_asked();
        (void)logged([&] {
            l.locate_main_game();
            l.collect_main_game_notes();
        });
        ASSERT_TRUE(l.main_lacks.music);
        l.screen = sdlfe::screen_find;
        (void)logged([&] { l.add_from_disc("/media/disc"); });
        ASSERT_TRUE(wait_until([&] { return l.work->done.load(); }));
        main_game.script(status(row.lacks_after));
        const std::string finished = finish_job();
        EXPECT_EQ(l.screen, row.screen);
        EXPECT_EQ(l.status_line, row.status);
        if (row.screen == sdlfe::screen_confirm) {
            EXPECT_EQ(l.confirm_kind, sdlfe::confirm_no_music);
            EXPECT_EQ(l.confirm_words, "Added the movies. The game plays fine without its music.");
            EXPECT_NE(finished.find("fl3: launcher: no music added: Added the movies.\n"), std::string::npos)
                << finished;
        }
        launcher.reset();
        sdlfe::set_closing(false);
    }
}

// FIND THE GAME of the main game and the expansion: a copy the game already knows is taken at once
// (or its copies listed, when the player came to change its files), one its search only offered is
// looked at; otherwise the kit searches, and what it finds is looked at. Nothing found asks the
// player to pick it.
TEST_F(GameFilesJobs, find_the_game_takes_lists_or_looks_at_a_copy_or_asks_for_a_pick)
{
    FakeGame expansion(dir / "jf", "fl3jf.exe");
    expansion.stamp("1.3.0");
    options.jf_program = expansion.path();
    options.jf_write_dir = (dir / "jfwrite").generic_string();
    const std::string known = (dir / "known").generic_string();
    fs::create_directories(known);
    const std::string main_not_found =
        "Not found on this computer or in a disc drive. Pick it: a disc image, a download, or Ferro3.exe.";
    const std::string expansion_not_found = "Jackal's Fen was not found on this computer or in a disc drive. Pick "
                                            "it: a disc image, a download, or Ferro3.exe.";
    const std::string found = "[setup --search]\nprint {\"done\":true,\"ok\":true,\"path\":\"/media/disc\"}\n";
    const std::string none = "[setup --search]\nprint {\"done\":true,\"ok\":true}\n";
    const std::string missing = "{\"state\":\"missing\"}";
    const std::string ready = "{\"state\":\"ready\",\"where\":\"" + known + "\",\"data\":\"1.2\"}";
    // The status's note stands beside its files.
    const std::string offered = ready + ",\"note\":\"found by the search, not set up yet\"";
    struct Row {
        const char* label;
        int game;
        std::string files;  // the game's files in its status
        std::string tasks;  // its setup sections
        bool changing;      // the player came from the card to change the files
        Strings setup;      // the setup tasks run, by their name
        std::string looked; // the copy handed to the look job; empty: none started
        int screen;         // the screen FIND THE GAME leaves
        std::string status; // the start of the status line
        bool picker;        // a file picker for a copy was asked for
    };
    const Row rows[] = {
        {"the main game's search finds a copy",
         0,
         missing,
         found,
         false,
         {"--search", "--look"},
         "/media/disc",
         sdlfe::screen_work,
         "",
         false},
        {"the main game's search finds nothing",
         0,
         missing,
         none,
         false,
         {"--search"},
         "",
         sdlfe::screen_find,
         main_not_found,
         true},
        {"the main game's search fails",
         0,
         missing,
         "[setup --search]\nexit 3\n",
         false,
         {"--search"},
         "",
         sdlfe::screen_find,
         main_not_found,
         true},
        {"the expansion's search finds a copy",
         1,
         missing,
         found,
         false,
         {"--search", "--look"},
         "/media/disc",
         sdlfe::screen_work,
         "",
         false},
        {"the expansion's search finds nothing",
         1,
         missing,
         none,
         false,
         {"--search"},
         "",
         sdlfe::screen_find,
         expansion_not_found,
         true},
        {"the main game's copy is known", 0, ready, "", false, {}, "", sdlfe::screen_main, "Found Ferrolance 3", false},
        {"the main game's copy was only offered",
         0,
         offered,
         "",
         false,
         {"--look"},
         known,
         sdlfe::screen_work,
         "",
         false},
        {"the expansion's copy is known",
         1,
         ready,
         "",
         false,
         {},
         "",
         sdlfe::screen_main,
         "Found Jackal's Fen at " + known + ".",
         false},
        {"the player came to change the main game's files",
         0,
         ready,
         "[setup --copies]\nprint {\"done\":true,\"ok\":true}\n",
         true,
         {"--copies"},
         "",
         sdlfe::screen_copies,
         "",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        fs::remove_all(dir / "write");
        fs::remove(main_game.log_path());
        fs::remove(expansion.log_path());
        const std::string ours = row.game == 0 ? row.files : missing;
        main_script(row.game == 0 ? row.tasks : "", ours);
        expansion.script("[status]\nprint {\"kit\":1,\"game\":\"ferro3-jf\",\"version\":\"1.3.0\",\"setup\":1,"
                         "\"play\":1,\"files\":" +
                         (row.game == 1 ? row.files : missing) + "}\n" + (row.game == 1 ? row.tasks : ""));
        Launcher& l = make();
        l.files_game = static_cast<std::uint8_t>(row.game);
        l.own_files_screen = row.changing;
        l.screen = sdlfe::screen_find;
        (void)logged([&] { l.search(); });
        EXPECT_EQ(l.screen, row.screen);
        EXPECT_TRUE(l.status_line.starts_with(row.status)) << l.status_line;
        EXPECT_EQ(l.picker.wanted, row.picker);
        if (row.picker) {
            EXPECT_EQ(l.picker.answer->what, sdlfe::pick_copy);
            EXPECT_EQ(l.picker.filter_count, 4);
            EXPECT_TRUE(l.status_good);
        }
        EXPECT_EQ(l.work != nullptr, !row.looked.empty());
        if (l.work) {
            EXPECT_EQ(l.work->kind, sdlfe::job_look_at_copy);
            EXPECT_EQ(l.looked_copy, row.looked);
            finish_job();
        }
        const FakeGame& kit = row.game == 0 ? main_game : expansion;
        const std::string write = row.game == 0 ? write_dir() : options.jf_write_dir;
        Strings tasks;
        for (const Strings& run : setup_runs(kit)) {
            tasks.push_back(run.at(1));
            EXPECT_EQ(run.back(), write) << "each task carries the game's write folder";
        }
        EXPECT_EQ(tasks, row.setup);
        if (!row.looked.empty() && !setup_runs(kit).empty())
            EXPECT_EQ(setup_runs(kit).back().at(2), row.looked);
        launcher.reset();
        sdlfe::set_closing(false);
    }
}

// The copies the kit lists for the player who came to change the game's files: each line naming a
// folder is a copy (an empty version reads "unknown"), a line without one is not; a listing that
// fails keeps the copies named before it. A copy in use is not looked at again; another one is.
TEST_F(GameFilesJobs, the_copies_listing_keeps_each_named_copy_and_a_press_looks_at_one_not_in_use)
{
    const std::string known = (dir / "known").generic_string();
    fs::create_directories(known);
    main_script("[setup --copies]\n"
                "print {\"done\":false,\"copy\":\"" +
                    known +
                    "\",\"data\":\"1.2\",\"in_use\":true}\n"
                    "print {\"done\":false,\"copy\":\"/media/disc\",\"data\":\"\",\"missing\":[\"music\",\"movies\"]}\n"
                    "print {\"done\":false,\"copy\":\"\",\"data\":\"9.9\"}\n"
                    "print {\"done\":true,\"ok\":false,\"summary\":\"The drive went away.\"}\n",
                "{\"state\":\"ready\",\"where\":\"" + known + "\",\"data\":\"1.2\"}");
    Launcher& l = make_asked();
    l.own_files_screen = true;
    l.screen = sdlfe::screen_find;
    const std::string log = logged([&] { l.search(); });
    ASSERT_EQ(l.screen, sdlfe::screen_copies);
    ASSERT_EQ(l.found_copies.size(), 2u) << log;
    EXPECT_EQ(l.found_copies[0].data, "1.2");
    EXPECT_TRUE(l.found_copies[0].in_use);
    EXPECT_EQ(l.found_copies[1].copy, "/media/disc");
    EXPECT_EQ(l.found_copies[1].data, "unknown");
    EXPECT_EQ(l.found_copies[1].missing, (Strings{"music", "movies"}));
    for (const std::string& line : {"fl3: launcher: copy " + known + ": 1.2, in use, nothing missing\n",
                                    std::string("fl3: launcher: copy /media/disc: unknown, missing music and movies\n"),
                                    std::string("fl3: launcher: games: fl3: --copies: The drive went away.\n")})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    EXPECT_EQ(setup_runs(main_game), (std::vector<Strings>{{"--setup", "--copies", "--write-dir", write_dir()}}));

    (void)logged([&] { l.activate(160); });
    EXPECT_FALSE(l.work) << "the copy in use";
    (void)logged([&] { l.activate(161); });
    ASSERT_TRUE(l.work);
    EXPECT_EQ(l.looked_copy, "/media/disc");
    finish_job();
}

// A hands-off run names the folder a found copy's files go to; the question of a catalog game's kit
// takes it as the main game's does.
TEST_F(GameFilesJobs, a_found_copy_goes_to_the_folder_a_hands_off_run_names)
{
    const std::string to = (dir / "to").generic_string();
    ScopedEnv files_to("FL3_LAUNCHER_FILES_TO", to);
    FakeGame kit(dir / "fl1r", "fl1r.exe");
    kit.stamp("1.4.0");
    options.fl1r_program = kit.path();
    kit.script("[status]\nprint {\"kit\":1,\"game\":\"fl1r\",\"version\":\"1.4.0\",\"setup\":1,\"play\":1,"
               "\"files\":{\"state\":\"missing\"}}\n"
               "[setup --describe]\nprint {\"done\":true,\"ok\":true}\n"
               "[setup --look]\nprint {\"done\":true,\"ok\":true,\"words\":\"A CD.\",\"into\":\"/games/fl1r\"}\n");
    main_script("[setup --look]\nprint {\"done\":true,\"ok\":true,\"words\":\"A disc.\"}\n");
    struct Row {
        const char* label;
        bool kit;
    };
    for (const Row& row : {Row{"the main game's own setup", false}, Row{"a catalog game's kit", true}}) {
        SCOPED_TRACE(row.label);
        Launcher& l = make_asked();
        (void)logged([&] {
            if (row.kit) {
                l.ask_status(3);
                l.show_game_files(3);
                ASSERT_EQ(l.kit_files.game, 3);
                l.kit_look("/media/cd");
            } else {
                l.look_at_copy("/media/cd");
            }
        });
        const std::string finished = finish_job();
        EXPECT_EQ(l.screen, sdlfe::screen_confirm) << l.status_line;
        EXPECT_EQ(l.kit_folder, to);
        EXPECT_EQ(l.files_target, to + "/install");
        EXPECT_NE(finished.find(" goes into " + to + "\n"), std::string::npos) << finished;
        launcher.reset();
        sdlfe::set_closing(false);
    }
}
