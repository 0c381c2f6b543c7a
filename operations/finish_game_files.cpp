// What follows a finished game-files job: the main game's or the expansion's own setup looked at a
// copy (kind 1), installed it (2), added from a disc (3) or converted the movies (4); a catalog
// game's kit looked at a copy (11) or installed it (12).
#include <filesystem>
#include <string>
#include <utility>

#include "common/config.h"
#include "common/log_line.h"
#include "installed/found_copy_texts.h"
#include "launcher/launcher.h"
#include "launcher/pickers.h"
#include "platform/environment.h"

namespace sdlfe {

namespace {

// An exact, case-sensitive match against each entry; an empty list gives false.
bool lists(const std::vector<std::string>& words, const char* word)
{
    for (const std::string& each : words)
        if (each == word)
            return true;
    return false;
}

} // namespace

// Routes a served job by kind: looks, disc adds and movie conversions have their own endings, and
// every other kind goes to finish_served_install with its kind kept, since that method treats
// job_served_install apart from the rest.
void Launcher::finish_served_job(int kind, const own::Result& result)
{
    switch (kind) {
    case job_look_at_copy:
        finish_served_look(result);
        return;
    case job_add_from_disc:
        finish_disc_add(result);
        return;
    case job_convert_movies: {
        // Whatever the conversion did, what PLAY or the disc left to do next goes on.
        std::function<void()> next = std::exchange(continuation, nullptr);
        // The continuation is cleared before it runs, so one that sets a new continuation while
        // running doesn't get it wiped afterwards.
        if (next)
            next();
        return;
    }
    default:
        finish_served_install(kind, result);
        return;
    }
}

// On failure the find screen comes back with the message, and a cancel shows as good status. A
// copy not set up in place goes to the confirm screen under the kit's path, or looked_copy when
// that path is empty. A copy set up in place is taken into use at once: as the expansion when
// files_game is 1, otherwise as the main game.
void Launcher::finish_served_look(const own::Result& result)
{
    if (!result.ok) {
        status_line = result.message;
        status_good = result.cancelled;
        screen = screen_find;
        rebuild_items();
        return;
    }
    const qxkit::SetupMessage answer = kit_task ? *kit_task : qxkit::SetupMessage{};
    if (!answer.in_place) {
        show_found_copy(answer.path.empty() ? looked_copy : answer.path, result.message, false);
        return;
    }
    ask_status_if_idle(files_game);
    if (files_game == 1) {
        use_found_expansion(answer.where, found_copy_line("", answer.where, Expansion::yes));
        return;
    }
    // An empty version in status 0 becomes "unknown", so the found-copy line and the record always
    // carry a version word.
    const std::string version = status[0].data.empty() ? "unknown" : status[0].data;
    use_found_main_game(answer.where, version, found_copy_line(version, answer.where, Expansion::no));
}

// Each note is appended to the message after a space. For the expansion's served install, success
// takes the copy into use and failure returns to the find screen. Otherwise a successful result
// with a folder is saved to fl3.cfg and options, and the main game is located again; a successful
// served install that found it goes straight into use.
void Launcher::finish_served_install(int kind, const own::Result& result)
{
    status_line = result.message;
    status_good = result.ok;
    for (const std::string& word : result.notes)
        status_line += " " + word;
    if (files_game == 1 && kind == job_served_install) {
        if (result.ok) {
            use_found_expansion(result.where, status_line);
            return;
        }
        screen = screen_find;
        rebuild_items();
        return;
    }
    if (result.ok && !result.where.empty()) {
        (void)set_config_install(options.write_dir, result.where);
        options.install = result.where;
    }
    locate_main_game();
    if (kind == job_served_install && result.ok && main_install.found) {
        use_found_main_game(main_install.folder, main_install.version, status_line);
        return;
    }
    // A served install reaching this line either failed or left the game unfound, so it lands on
    // find. Another kind goes to main only when it succeeded and the game is found.
    screen = main_install.found && result.ok && kind != job_served_install ? screen_main : screen_find;
    rebuild_items();
}

// A cancel still counts as good status. The notes are collected again so that what the disc added
// shows. For the expansion, its lacks are refreshed, and its notes are rebuilt when the disc flow
// returns to the notes screen.
void Launcher::finish_disc_add(const own::Result& result)
{
    status_line = result.message;
    status_good = result.ok || result.cancelled;
    for (const std::string& word : result.notes)
        status_line += " " + word;
    collect_main_game_notes();
    if (files_game == 1) {
        note_expansion_lacks();
        if (main_lacks.disc_return_screen == screen_notes)
            expansion_notes(notes_lines, nullptr);
    }
    // Any return screen other than find leads to the notes screen.
    int show = main_lacks.disc_return_screen == screen_find ? screen_find : screen_notes;
    const bool lacks_music = files_game == 1 ? expansion_lacks.music : main_lacks.music;
    // In the disc flow, an add that was not cancelled but still lacks music asks the player on a
    // confirm screen. The status text moves into the confirm words and the status line is cleared.
    if (main_lacks.disc_flow && !result.cancelled && lacks_music) {
        confirm_words = status_line + " The game plays fine without its music.";
        log_linef("no music added: %s", status_line.c_str());
        status_line.clear();
        confirm_kind = confirm_no_music;
        show = screen_confirm;
    }
    // For the main game with movies pending after a successful add, the conversion runs first. The
    // closure holds the chosen screen and the status text by value and puts them back when the
    // conversion ends.
    if (files_game == 0 && lists(status[0].pending, "movies") && result.ok && movies_pending()) {
        const std::string text = status_line;
        convert_movies([this, show, text] {
            status_line = text;
            screen = show;
            rebuild_items();
        });
        return;
    }
    screen = show;
    rebuild_items();
    // Only the confirm screen runs the navigation words from FL3_LAUNCHER_NAV_DIALOG; a null
    // pointer is passed when it is unset.
    if (show == screen_confirm) {
        const auto words = qxkit::env::get("FL3_LAUNCHER_NAV_DIALOG");
        run_nav_words(words ? words->c_str() : nullptr);
    }
}

// A successful install, or a look that found the copy set up in place, goes on to after_kit_setup.
// A successful look that found a copy elsewhere shows it as a kit copy. A failed look with nothing
// looked at and no message means nothing was found, so the kit's pick words and a file picker
// follow; any other failure shows its message.
void Launcher::finish_kit_job(int kind, const own::Result& result)
{
    const qxkit::SetupMessage answer = kit_answer ? *kit_answer : qxkit::SetupMessage{};
    if (result.ok && (kind == job_kit_install || answer.in_place)) {
        after_kit_setup(result.message);
        return;
    }
    if (result.ok) {
        show_found_copy(answer.path, result.message, true);
        return;
    }
    if (kind == job_kit_look && looked_copy.empty() && result.message.empty()) {
        status_line = "Not found on this computer. Pick it: " + kit_files.description.pick_words + ".";
        status_good = true;
        screen = screen_find;
        rebuild_items();
        ask_file(pick_copy, copy_filters, 4);
        return;
    }
    status_line = result.message;
    status_good = result.cancelled;
    screen = screen_find;
    rebuild_items();
}

// A negative game leaves everything unchanged. After the main screen is rebuilt, the game starts
// only when the start flag was set and its files are ready: game 2 through start_remake_game, and
// only when needs_hint gives nothing; other games as catalog games.
void Launcher::after_kit_setup(const std::string& message)
{
    // The main screen's items reset the kit's game, so it is taken first.
    const int game = kit_files.game;
    const bool start = kit_files.flag;
    if (game < 0)
        return;
    ask_status(game);
    status_line = message;
    status_good = true;
    screen = screen_main;
    rebuild_items();
    if (!start || status[game].files_state != games::files_ready)
        return;
    if (game == 2) {
        if (needs_hint().empty())
            start_remake_game();
    } else {
        start_catalog_game(game, true);
    }
}

// The plate shows the path's last part, or the whole path when that part is empty: "/games/fl3/"
// has an empty filename, so the whole path shows.
void Launcher::show_found_copy(const std::string& path, const std::string& message, bool kit)
{
    const std::string last = std::filesystem::path(path).filename().string();
    found_name = last.empty() ? path : last;
    found_line = "Click to pick other files";
    log_linef("found plate: %s (%s)", found_name.c_str(), message.c_str());
    found_description = message;
    // The target is the configured games folder of the kit's game for a kit copy, otherwise of
    // files_game.
    kit_folder = games_dir.configured[kit ? kit_files.game : files_game];
    set_game_files_target();
    confirm_kind = confirm_found_copy;
    // A non-empty FL3_LAUNCHER_FILES_TO picks the game folder as if the player had chosen it.
    const std::string files_to = qxkit::env::get_or_empty("FL3_LAUNCHER_FILES_TO");
    if (!files_to.empty())
        picked(pick_game_folder, files_to);
    screen = screen_confirm;
    // pick_other applies only to a copy that is not a kit's. Both pick_other and auto_install are
    // cleared before their item is activated, so each acts once.
    if (!kit && pick_other) {
        pick_other = false;
        rebuild_items();
        activate(33);
    } else if (auto_install) {
        auto_install = false;
        activate(30);
    } else {
        rebuild_items();
    }
}

} // namespace sdlfe
