// Every path the player hands over, through a picker or by dropping a file, carried into the flow
// that asked for it: a copy to look at, ADD FROM MY DISC, where a game goes, where the data
// moves, a downloaded release file to check, or an installed copy to link.
#include <filesystem>
#include <memory>

#include "catalog/kept_entries.h"
#include "catalog/run_games.h"
#include "common/code_pages.h"
#include "common/config.h"
#include "common/log_line.h"
#include "datafolder/move_target.h"
#include "datafolder/usual_folder.h"
#include "games/install_file.h"
#include "games/to_path.h"
#include "installed/program_identity.h"
#include "launcher/launcher.h"
#include "net/versions.h"
#include "operations/picked_paths.h"
#include "platform/native_separators.h"

namespace sdlfe {

void Launcher::picked(int purpose, const std::string& path)
{
    if (!utf8_process() && !plain_letters(path)) {
        status_line = "This version of Windows needs a folder with plain English letters in its name.";
        status_good = false;
        rebuild_items();
        return;
    }
    // A line break would end the line this path is written on in fl3.cfg or a record, and start a
    // line of its own there.
    if (holds_line_break(path)) {
        status_line = line_break_refusal;
        status_good = false;
        log_linef("refused a picked path that holds a line break");
        rebuild_items();
        return;
    }
    switch (purpose) {
    case pick_copy:
        if (kit_files.game < 0)
            look_at_copy(path);
        else
            kit_look(path);
        return;
    case pick_disc:
        add_from_disc(path);
        return;
    case pick_game_folder:
        pick_game_folder_for(path);
        return;
    case pick_data_target: {
        const bool expansion = files_game == 1;
        const std::string usual = expansion ? expansion_usual_folder() : usual_folder("Ferrolance 3");
        confirm_move(
            qxkit::data_folder::move_target(path, usual, expansion ? "Jackal's Fen Data" : "Ferrolance 3 Data"));
        return;
    }
    case pick_download:
        check_picked_file(path);
        return;
    case pick_link:
        link_picked_copy(path);
        return;
    default:
        rebuild_items();
        return;
    }
}

void Launcher::pick_game_folder_for(const std::string& path)
{
    int game = -1;
    if (confirm_kind == confirm_where_to) {
        game = where_to.game;
        if (game < 0) {
            rebuild_items();
            return;
        }
    } else {
        game = kit_files.game >= 0 ? kit_files.game : files_game;
    }
    const std::string folder = qxkit::native_separators(games::folder_for_pick(path, upgrades::update::as_game(game)));
    log_linef("%s goes into %s", upgrades::update::game_names(upgrades::update::as_game(game)).name, folder.c_str());
    if (confirm_kind == confirm_where_to) {
        where_to.folder = folder;
    } else {
        kit_folder = folder;
        set_game_files_target();
    }
    status_line.clear();
    rebuild_items();
}

void Launcher::check_picked_file(const std::string& path)
{
    if (!job_slot_free()) {
        rebuild_items();
        return;
    }
    picked_file.zip = path;
    file_check = std::make_shared<games::FileCheck>();
    new_work(job_check_file);
    work->start(job_title_check_file, [path, check = file_check](const own::ProgressCallback& report) {
        // The check runs to its end even after CANCEL: it only reads the file.
        (void)report(own::Progress{"Checking " + games::text_of(to_path(path).filename()), 0.5, ""});
        *check = games::check_picked_zip(path);
        own::Result result;
        result.ok = check->verdict != games::FileCheck::differs;
        result.message = check->text;
        return result;
    });
    screen = screen_work;
    rebuild_items();
}

void Launcher::link_picked_copy(const std::string& path)
{
    const int game = page_game;
    if (game < 0) {
        rebuild_items();
        return;
    }
    const upgrades::update::Game which = upgrades::update::as_game(game);
    const upgrades::update::GameNames& names = upgrades::update::game_names(which);
    const std::string program = games::program_from_pick(path, which);
    const std::string version =
        program.empty() ? std::string() : games::program_version(program, which, games::AskStatus::yes);
    log_linef("games: %s: link %s: %s", names.key, path.c_str(),
              version.empty() ? "not this game" : (program + " " + version).c_str());
    if (!version.empty()) {
        if (games::in_launcher_game_folder(program)) {
            status_line = "That is a copy the launcher installed: there is nothing to link.";
        } else {
            (void)set_config_value(options.write_dir, std::string("link_") + names.key, program);
            (void)set_config_value(options.write_dir, std::string("unlinked_") + names.key, "");
            keep_catalog_entry(catalog_cache, names.key);
            locate_game(game, true);
            const std::string shown = upgrades::update::tag_version(version);
            status_line = copies[game].kind == copy_linked
                              ? "Linked " + shown + ": PLAY starts it."
                              : "Linked " + shown + ". The launcher's own copy is newer, so PLAY starts that one.";
        }
        status_good = true;
        rebuild_items();
        return;
    }
    if (game >= 2 && answered[game] && !game_program(game).empty() && status[game].setup > 0) {
        // Not the rebuilt game: its kit may take it as the original game files. Its GAME FILES
        // screen would change what a held kit job's end reads, so a held job is asked about first.
        if (!job_slot_free()) {
            rebuild_items();
            return;
        }
        open_kit_files(game, false);
        if (screen == screen_find)
            kit_look(path);
        return;
    }
    status_line = std::string("That isn't the rebuilt ") + names.name +
                  ". For your own copy of the original game, use GAME FILES.";
    status_good = false;
    rebuild_items();
}

} // namespace sdlfe
