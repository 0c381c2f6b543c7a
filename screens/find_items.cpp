// The GAME FILES screen's builder: download, search, pick or add from a disc a game's original
// game files, for the main game, the expansion, or a catalog game whose kit described them.
#include "catalog/run_games.h"
#include "launcher/launcher.h"
#include "screens/card_texts.h"
#include "screens/progress_texts.h"

namespace sdlfe {

// Picks the game the rows serve: the kit's game when a kit described the files, else files_game on
// the player's own GAME FILES screen, else -1, which leaves out every row tied to one game.
void Launcher::build_find_items()
{
    const int kit = kit_files.game;
    const int game = kit >= 0 ? kit : own_files_screen ? files_game : -1;
    // A stored failure for the game is shown, marked bad, only when nothing else has set the
    // status line first, so a fresher message is never overwritten.
    if (game >= 0 && !files_failure[static_cast<size_t>(game)].empty() && status_line.empty()) {
        status_line = files_failure[static_cast<size_t>(game)];
        status_good = false;
    }
    // The download row needs the game to have answered, to report its files missing and to lack
    // its game files; it offers the catalog's first original source, or its first compact one when
    // no original is listed.
    if (game >= 0 && answered[static_cast<size_t>(game)] &&
        status[static_cast<size_t>(game)].files_state == games::files_missing && lacks_game_files(game)) {
        const upgrades::update::CatalogGame& entry = upgrades::update::catalog_game(upgrades::update::as_game(game));
        const upgrades::update::CatalogGame::Original& source =
            entry.original.empty() ? entry.compact.front() : entry.original.front();
        std::string sub = (source.note.empty() ? std::string("The original game files") : source.note) +
                          part_separator + size_text(source.size);
        add_item(240, "find",
                 files_failure[static_cast<size_t>(game)].empty() ? "DOWNLOAD THE GAME FILES" : "RETRY THE DOWNLOAD",
                 std::move(sub), true);
    }

    // A set-up kit's file row already searches with the kit's own text, so the plain pick rows are
    // skipped to avoid a second pair of ids 34 and 35.
    bool pick_row = true;
    if (kit < 0) {
        add_item(10, "find", "FIND THE GAME",
                 "A disc image, a download (.zip .iso), or Ferro3.exe in an installed copy", true);
    } else if (is_set_up(kit)) {
        add_item(34, "find", "PICK A FILE", kit_files.description.find_sub, true);
        add_item(35, "pick", "PICK A FOLDER", "", true);
        pick_row = false;
    } else {
        add_item(10, "find", "FIND THE GAME", kit_files.description.find_sub, true);
    }
    if (pick_row) {
        add_item(34, "pick", "PICK A FILE", "", true);
        add_item(35, "pick", "PICK A FOLDER", "", true);
        // A write folder named on the command line is the main game's data folder by choice.
        if (kit < 0 && own_files_screen && !(files_game == 0 && options.write_dir_given))
            add_item(40, "pick", "MY DATA FOLDER", "", true);
    }
    // The expansion (files_game 1) needs a known folder that lacks music or full sounds; any other
    // value is judged by the main game's install, which must be found and lack music or movies.
    if (kit < 0) {
        const bool lacks = files_game == 1 ? !expansion_install.folder.empty() &&
                                                 (expansion_lacks.music || expansion_lacks.full_sounds)
                                           : main_install.found && (main_lacks.music || main_lacks.movies);
        if (lacks)
            add_item(20, "disc", "ADD FROM MY DISC",
                     "A disc in a drive, its image, a download (.zip) or any file of it", true);
    }
    // BACK always ends the list, whichever rows came before it.
    add_item(12, "foot", "BACK", "", true);
}

} // namespace sdlfe
