// UNLINK, UNINSTALL and UNINSTALL LINKED from a game's page, and the end of the uninstall job
// (job kind 10): the configuration keys that pointed at what went are cleared and the game is
// located again.
#include <memory>

#include "catalog/run_games.h"
#include "common/config.h"
#include "common/log_line.h"
#include "launcher/launcher.h"
#include "operations/uninstall_job.h"
#include "platform/environment.h"

namespace sdlfe {

void Launcher::unlink(int game)
{
    if (game < 0 || copies[game].linked_program.empty())
        return;
    const std::string key = upgrades::update::game_names(upgrades::update::as_game(game)).key;
    const std::string linked = copies[game].linked_program;
    (void)set_config_value(options.write_dir, "link_" + key, "");
    (void)set_config_value(options.write_dir, "unlinked_" + key, linked);
    log_linef("games: %s: unlinked %s", key.c_str(), linked.c_str());
    locate_game(game, true);
    status_line = "Unlinked. Nothing was deleted.";
    status_good = true;
    rebuild_items();
}

void Launcher::uninstall_go(bool with_game_files)
{
    const int g = page_game;
    if (g < 0 || !job_slot_free())
        return;
    if (uninstall_linked) {
        // A run nobody watches runs a linked copy's uninstaller only into the test folder.
        if (copies[g].linked_program.empty() || removal_plans[g].kind == games::RemovalPlan::keep ||
            (options.hidden && !qxkit::env::get("FL3_LAUNCHER_TRASH")))
            return;
    } else if (!launcher_copy[g]) {
        return;
    }
    // A running game's files can be removed from under it on this platform; the game would then
    // fail later with its files half gone.
    if (running[g].process) {
        status_line = "Nothing was removed: it is running: close the game and try again.";
        status_good = false;
        log_linef("%s", status_line.c_str());
        rebuild_items();
        return;
    }
    UninstallJob job;
    job.games_folder = games_folder(g);
    job.game = g;
    job.files_folder = with_game_files ? own_copy_folder(g) : std::string();
    job.name = upgrades::update::game_names(upgrades::update::as_game(g)).name;
    job.linked = uninstall_linked ? copies[g].linked_program : std::string();
    job.plan = removal_plans[g];
    uninstall_with_files = !job.files_folder.empty();
    const std::string title = job_title_for("UNINSTALLING ", job.name);
    new_work(job_uninstall).start(title, uninstall_job(std::move(job)));
    screen = screen_work;
    rebuild_items();
}

void Launcher::finish_uninstall(const own::Result& result)
{
    const int g = page_game;
    if (g != -1) {
        const std::string key = upgrades::update::game_names(upgrades::update::as_game(g)).key;
        if (uninstall_with_files && result.ok) {
            if (g == 1) {
                (void)set_config_value(options.write_dir, "jf_install", "");
                (void)set_config_value(expansion_write_dir(), "install", "");
            } else if (g == 0) {
                (void)set_config_value(options.write_dir, "install", "");
            }
        }
        if (uninstall_linked && result.ok)
            (void)set_config_value(options.write_dir, "link_" + key, "");
        locate_game(g, true);
    }
    status_line = result.message;
    status_good = result.ok;
    uninstall_confirm = false;
    screen = screen_game;
    rebuild_items();
}

} // namespace sdlfe
