// Game files through each game's own kit: the GAME FILES screens of the main game and the
// expansion (their "served" tasks) and of every catalog game whose kit describes its own screen.
// The launcher never sets game files up itself; it runs the game's program with "--setup" and a
// task and relays what the program answers. "--describe", "--copies" and FIND THE GAME's "--search"
// are short and run on the main thread within their limits; every other task is a job.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/join_comma.h"
#include "common/log_line.h"
#include "common/settings.h"
#include "games/setup_task.h"
#include "launcher/launcher.h"
#include "launcher/pickers.h"
#include "operations/kit_tasks.h"
#include "platform/environment.h"
#include "platform/native_separators.h"

namespace sdlfe {

namespace {

// Game 1 gives "jf"; every other value, including 0 and -1, gives "fl3".
const char* served_key(int game) { return game == 1 ? "jf" : "fl3"; }

// The cast cuts toward zero, so a setting of 7.9 gives a limit of 7 seconds.
int whole_seconds(int row) { return static_cast<int>(setting(row)); }

} // namespace

// A negative game appends files_game's arguments. For example, {"--search"} with game -1 and
// files_game 1 becomes "--search" followed by game 1's own arguments.
std::vector<std::string> Launcher::add_game_arguments(std::vector<std::string> arguments, int game)
{
    const std::vector<std::string> more = game_arguments(game < 0 ? files_game : game);
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Values outside 0..game_slots-1 do nothing. Catalog games (2 and up) need an answered status that
// serves a setup and go to the kit's screen. Games 0 and 1 need a program, and one that drives its
// setup here; otherwise an update is offered.
void Launcher::show_game_files(int game)
{
    if (game < 0 || game >= game_slots)
        return;
    if (game >= 2) {
        if (!answered[game] || status[game].setup <= 0)
            return;
        // This is read before open_kit_files, because that call moves the screen to screen_find or
        // screen_main.
        const bool from_page = screen == screen_game;
        open_kit_files(game, false);
        // -1 means the player did not come from a game's page.
        files_return_page = from_page ? game : -1;
        rebuild_items();
        return;
    }
    if (game_program(game).empty())
        return;
    // An empty folder asks only whether the program drives its setup at all, not about one install
    // folder.
    if (!setup_driven(game, "")) {
        offer_program_update(game, 0);
        return;
    }
    // Only 0 or 1 can reach this point, because catalog games returned above.
    files_game = static_cast<std::uint8_t>(game);
    // The expansion's lacks are read before the screen is built, so they are current when its
    // items are made.
    if (game == 1)
        note_expansion_lacks();
    // This marks the launcher's own screen for games 0 and 1; open_kit_files clears it. search()
    // reads it to choose between listing copies and taking a found copy at once.
    own_files_screen = true;
    status_line.clear();
    files_return_page = screen == screen_game ? game : -1;
    screen = screen_find;
    rebuild_items();
}

void Launcher::open_kit_files(int game, bool start_afterwards)
{
    qxkit::SetupMessage last;
    // "--describe" runs here on the main thread within the configured limit, and no per-message
    // callback is given. last ends up holding the final message.
    const bool answered_final =
        games::kit_setup(game_program(game), {"--describe"}, whole_seconds(setting_index::game_setup_describe_seconds),
                         accept_any_message, last, nullptr);
    // Only a final answer that is ok opens the kit screen. Resetting files_game and
    // own_files_screen, with kit_files.game set, sends later presses of search() down the kit
    // branch.
    if (answered_final && last.ok) {
        kit_files.game = game;
        kit_files.flag = start_afterwards;
        kit_files.description = last;
        own_files_screen = false;
        files_game = 0;
        status_line.clear();
        // Only whether the variable is set matters, not its value.
        if (qxkit::env::get("FL3_LAUNCHER_GO"))
            auto_install = true;
        log_linef("games: %s: its game files, on the launcher's screens",
                  upgrades::update::game_names(upgrades::update::as_game(game)).key);
        screen = screen_find;
        rebuild_items();
        return;
    }
    // When the kit gives no summary, a fixed sentence is shown. The player is sent back to the
    // main screen with a failing status.
    status_line = display_name(game) + ": " + (last.summary.empty() ? "its setup did not answer." : last.summary);
    status_good = false;
    log_linef("%s", status_line.c_str());
    screen = screen_main;
    rebuild_items();
}

// Kit games go straight to kit_look. For games 0 and 1, the order is: look at an offered copy,
// take a found copy (off the launcher's own screen), list copies (on it), ask the program's own
// --search, and finally ask the player for a file.
void Launcher::search()
{
    if (kit_files.game >= 0) {
        kit_look("");
        return;
    }
    std::string path;
    if (files_game == 1) {
        // locate_expansion reads options.jf_install as the configured folder, so the last found
        // folder becomes the configured one. Clearing the found folder means only this call can
        // fill it.
        options.jf_install = expansion_install.folder;
        expansion_install.folder.clear();
        locate_expansion();
        const std::string folder = expansion_install.folder;
        // An offered copy (found but not set up) is looked at only when no ready folder was
        // settled on.
        if (folder.empty() && !expansion_install.offered.empty()) {
            look_at_copy(expansion_install.offered);
            return;
        }
        if (!folder.empty() && !own_files_screen) {
            use_found_expansion(folder, "Found Jackal's Fen at " + folder + ".");
            return;
        }
        path = folder;
    } else {
        locate_main_game();
        if (main_install.found && main_install.offered) {
            look_at_copy(main_install.folder);
            return;
        }
        if (main_install.found && !own_files_screen) {
            use_found_main_game(main_install.folder, main_install.version, main_install.message);
            return;
        }
        if (main_install.found)
            path = main_install.folder;
    }
    // path is set only when a copy was found. On the launcher's own screen, the copies the program
    // serves are listed instead of being taken.
    if (!path.empty() && own_files_screen) {
        find_copies_served(files_game);
        status_line.clear();
        screen = screen_copies;
        rebuild_items();
        return;
    }
    // Here -1 appends files_game's arguments. Only an ok answer that names a path is looked at.
    if (files_setup_driven()) {
        qxkit::SetupMessage last;
        const bool answered_final = games::kit_setup(game_program(files_game), add_game_arguments({"--search"}, -1),
                                                     whole_seconds(setting_index::game_setup_search_seconds),
                                                     accept_any_message, last, nullptr);
        if (answered_final && last.ok && !last.path.empty()) {
            look_at_copy(last.path);
            return;
        }
    }
    status_line = files_game == 1 ? "Jackal's Fen was not found on this computer or in a disc drive. Pick it: a disc "
                                    "image, a download, or Ferro3.exe."
                                  : "Not found on this computer or in a disc drive. Pick it: a disc image, a "
                                    "download, or Ferro3.exe.";
    // This counts as good because nothing failed: the player is asked to pick a copy.
    status_good = true;
    screen = screen_find;
    rebuild_items();
    ask_file(pick_copy, copy_filters, 4);
}

// The list is cleared first, so a skipped or failed run leaves no stale copies. The task runs only
// when the setup is driven and the status allows play.
void Launcher::find_copies_served(int)
{
    found_copies.clear();
    if (!files_setup_driven() || status[files_game].play <= 0)
        return;
    qxkit::SetupMessage last;
    const bool answered_final =
        games::kit_setup(game_program(files_game), add_game_arguments({"--copies"}, -1), copies_seconds,
                         accept_any_message, last, [this](const qxkit::SetupMessage& message) {
                             // Messages that name no copy are passed over. Each copy is stored and
                             // logged as it arrives, so copies sent before a failure stay in the
                             // list.
                             if (message.copy.empty())
                                 return;
                             found_copies.push_back(served_copy(message));
                             log_line(served_copy_log_line(found_copies.back()));
                         });
    // A failed --copies is only logged; the screen still shows whatever copies arrived.
    if (!answered_final || !last.ok)
        log_linef("games: %s: --copies: %s", served_key(files_game), last.summary.c_str());
}

void Launcher::look_at_copy(const std::string& path)
{
    // With a job already running, the press is dropped without a status line.
    if (!job_slot_free())
        return;
    looked_copy = path;
    if (!files_setup_driven()) {
        offer_program_update(files_game, 0);
        return;
    }
    // -1 makes files_game the served game, whose arguments are added after "--look" and the path.
    served_work(job_look_at_copy, "LOOKING AT YOUR GAME", {"--look", path}, -1);
}

void Launcher::kit_look(const std::string& path)
{
    if (!job_slot_free())
        return;
    looked_copy = path;
    // A fresh shared answer for each look. The job fills it, and kit_install and
    // set_game_files_target read its where and into.
    kit_answer = std::make_shared<qxkit::SetupMessage>();
    new_work(job_kit_look);
    work->start("LOOKING AT YOUR GAME", kit_look_job(game_program(kit_files.game), path, kit_answer,
                                                     whole_seconds(setting_index::game_setup_search_seconds)));
    screen = screen_work;
    rebuild_items();
}

void Launcher::add_from_disc(const std::string& path)
{
    if (!job_slot_free())
        return;
    // A press from the confirm screen keeps the earlier return screen, so the disc flow does not
    // come back to the confirm step.
    if (screen != screen_confirm)
        main_lacks.disc_return_screen = screen;
    // The flow copies whether the current game lacks music, from the expansion's lacks or the main
    // game's.
    main_lacks.disc_flow = files_game == 1 ? expansion_lacks.music : main_lacks.music;
    if (files_setup_driven() && status[files_game].play > 0) {
        served_work(job_add_from_disc, "ADDING FROM YOUR DISC", {"--add", path}, -1);
        return;
    }
    offer_program_update(files_game, 0);
}

void Launcher::kit_install()
{
    if (!job_slot_free())
        return;
    const int game = kit_files.game;
    // With no kit answer, "--install" is followed by an empty argument. "--folder" is added only
    // when the player chose a kit folder.
    std::vector<std::string> arguments{"--install", kit_answer ? kit_answer->where : std::string()};
    if (!kit_folder.empty()) {
        arguments.push_back("--folder");
        arguments.push_back(kit_folder);
    }
    std::string title = "INSTALLING " + display_name(game);
    // Each byte goes through unsigned char so toupper stays defined for bytes above 127. A display
    // name "Foo" gives "INSTALLING FOO".
    std::transform(title.begin(), title.end(), title.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    new_work(job_kit_install).start(title, kit_install_job(game_program(game), arguments));
    screen = screen_work;
    rebuild_items();
}

void Launcher::served_work(int kind, const std::string& title, const std::vector<std::string>& arguments, int game)
{
    if (!job_slot_free())
        return;
    kit_task = std::make_shared<qxkit::SetupMessage>();
    // -1 serves files_game; any other value serves game 0.
    const int served = game == -1 ? files_game : 0;
    // The served game's status is asked afresh once the job's result is taken.
    ask_after_job = true;
    // This records which game's status is asked again after the job.
    ask_after_game = served;
    Work& job = new_work(kind);
    const std::vector<std::string> full = add_game_arguments(arguments, served);
    // Only the first argument is logged, for example "--look", not the paths after it.
    log_linef("games: %s: --setup %s", served_key(served), full.empty() ? "" : full.front().c_str());
    // The last argument is true only for a look at a copy.
    job.start(title, served_task_job(game_program(served), full, kit_task, kind == job_look_at_copy));
    screen = screen_work;
    rebuild_items();
}

void Launcher::offer_program_update(int game, int press)
{
    // With no status answer yet, the game is checked again rather than judged.
    if (!answered[game]) {
        check_game_again(game, press);
        return;
    }
    const bool offered = game_checks[game].verdict == upgrades::update::GameCheck::offered;
    const std::string name = display_name(game);
    log_linef("%s does not set up its game files here: %s", name.c_str(), offered ? "its update offered" : "said");
    // The offered update starts only when no job exists. Otherwise the player is told to update,
    // and the main screen is shown.
    if (offered && !work) {
        install_or_update(game);
        return;
    }
    status_line = "This " + name + " is older than the launcher: update it to set up its game files.";
    status_good = false;
    screen = screen_main;
    rebuild_items();
}

void Launcher::remake_too_old()
{
    const bool offered = game_checks[2].verdict == upgrades::update::GameCheck::offered;
    // Game 2's stamp, or "(unknown)" when none was read.
    const std::string version = program_stamps[2].empty() ? "(unknown)" : program_stamps[2];
    log_linef("Ferrolance 1 Remake %s cannot be given its Ferrolance (1989): %s", version.c_str(),
              offered ? "its update offered" : "said");
    // Unlike offer_program_update, the screen is left as it is here.
    if (offered && !work) {
        install_or_update(2);
        return;
    }
    status_line = "This Ferrolance 1 Remake is older than the launcher: update it to set up your Ferrolance (1989).";
    status_good = false;
    rebuild_items();
}

void Launcher::set_game_files_target()
{
    confirm_words = found_description + " Your own files are only read, and may be deleted afterwards.";
    // Games 0 and 1 (no kit game), or a chosen kit folder, get "<base>/install". For example, a
    // base of "D:/Data" gives "D:/Data/install" in native separators. Other kit games use the
    // folder their own answer named in into, which is empty without an answer.
    if (kit_files.game == -1 || !kit_folder.empty()) {
        const std::string base = !kit_folder.empty() ? kit_folder
                                 : files_game == 1   ? expansion_write_dir()
                                                     : options.write_dir;
        files_target = qxkit::native_separators((std::filesystem::path(base) / "install").generic_string());
    } else {
        files_target = kit_answer ? kit_answer->into : std::string();
    }
    log_linef("game files into %s", files_target.c_str());
}

} // namespace sdlfe
