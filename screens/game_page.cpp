// Opening a game's page: on WHAT'S NEW once after the game was updated, on SETTINGS otherwise,
// with the versions last seen kept in "seen.txt".

#include "catalog/run_games.h"
#include "common/log_line.h"
#include "launcher/launcher.h"
#include "net/release_notes.h"
#include "screens/seen_file.h"

namespace sdlfe {

std::string& Launcher::seen_version(const std::string& key)
{
    if (!seen_loaded) {
        // Marked before reading, so a missing or unreadable file is not tried again this run.
        seen_loaded = true;
        seen = read_seen_file(whats_new_folder());
    }
    return seen[key];
}

void Launcher::save_seen()
{
    // A failure leaves the map in memory and the old file in place; nothing is shown for it.
    std::string error;
    (void)write_seen_file(whats_new_folder(), seen, error);
}

void Launcher::open_game_page(int game)
{
    page_game = game;
    uninstall_confirm = false;
    files_return_page = -1;
    status_line.clear();
    screen = screen_game;
    (void)operate("relocate_removed_copy", game, [&] { return relocate_removed_copy(game); });
    const std::string key = upgrades::update::game_names(upgrades::update::as_game(game)).key;
    const std::string installed = installed_version(game);
    std::string& seen_here = seen_version(key);
    page_tab = upgrades::update::is_newer(seen_here, installed);
    if (page_tab)
        log_linef("page %s: WHAT'S NEW, updated from %s to %s", key.c_str(), seen_here.c_str(), installed.c_str());
    if (!installed.empty() && installed != seen_here) {
        seen_here = installed;
        save_seen();
    }
    rebuild_items();
}

} // namespace sdlfe
