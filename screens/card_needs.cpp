// What a game's card borrows: the download offer, the first thing the game still needs before it
// can be played, and whether the launcher can fetch the game's original files itself.
#include <algorithm>

#include "catalog/run_games.h"
#include "common/config.h"
#include "common/join_comma.h"
#include "launcher/launcher.h"
#include "net/game_verdict.h"
#include "net/versions.h"
#include "screens/card_texts.h"

namespace sdlfe {

using upgrades::update::as_game;
using upgrades::update::catalog_game;
using upgrades::update::GameCheck;

void Launcher::download_offer_text(std::string& text, int game)
{
    const GameCheck& check = game_checks[static_cast<size_t>(game)];
    // Only the three states without a usable release get fixed words; every other verdict falls
    // through and names the release's version.
    switch (check.verdict) {
    case GameCheck::not_judged:
        text = "Checking for the newest version...";
        return;
    case GameCheck::check_failed:
        text = "Can't reach the server:\nthe gear can install from a file";
        return;
    case GameCheck::no_release:
        text = "No download for this computer yet";
        return;
    default:
        break;
    }
    text = "DOWNLOAD gets " + upgrades::update::tag_version(check.release.tag);
    const upgrades::update::Asset* asset =
        upgrades::update::game_asset(catalog_game(as_game(game)), check.release, check.platform);
    // The size is shown only when an asset for this platform exists and its recorded size is not
    // zero.
    if (asset != nullptr && asset->size != 0)
        text += " (" + upgrades::update::size_text(asset->size) + ")";
}

bool Launcher::lacks_game_files(int game)
{
    if (game < 0 || game >= upgrades::update::game_count())
        return false;
    const size_t g = static_cast<size_t>(game);
    // A game whose status has not been answered, or whose setup is below 1, is never said to lack
    // its files.
    if (!answered[g] || status[g].setup < 1)
        return false;
    const upgrades::update::CatalogGame& entry = catalog_game(as_game(game));
    if (entry.original.empty() && entry.compact.empty())
        return false;
    // The game lacks files only when its catalog entry names original or compact sources and at
    // least one source fits the installed version.
    return !upgrades::update::original_sources(entry, status[g].version).empty();
}

GameFilesNeed Launcher::game_files_need(int game)
{
    GameFilesNeed need;
    const int count = upgrades::update::game_count();
    if (game < 0 || game >= count || game_program(game).empty())
        return need;
    std::vector<int> needed;
    // Keys that find_game does not know, and keys naming the game itself, are dropped. Sorting and
    // unique then list each needed game once, in id order.
    for (const std::string& key : catalog_game(as_game(game)).needs) {
        upgrades::update::Game found;
        if (upgrades::update::find_game(key, &found) && static_cast<int>(found) != game)
            needed.push_back(static_cast<int>(found));
    }
    std::sort(needed.begin(), needed.end());
    needed.erase(std::unique(needed.begin(), needed.end()), needed.end());

    std::vector<std::string> missing;
    // Only the first need found sets id and label; id 0 means none yet. Every id given here is 210
    // or more, so a set id is never taken for unset.
    const auto first = [&](int id, const std::string& label) {
        if (need.id == 0) {
            need.id = id;
            need.label = label;
        }
    };
    for (const int n : needed) {
        const std::string& name = catalog_game(as_game(n)).name;
        // A needed game with no program, and none known, must be got first (210+n). One that has a
        // program but no install folder must be set up (220+n).
        if (game_program(n).empty() && !program_known[static_cast<size_t>(n)]) {
            missing.push_back(name);
            first(210 + n, "GET " + upper_copy(name));
        } else if (install_folder(n).empty()) {
            missing.push_back(name + "'s game files");
            first(220 + n, "SET UP " + upper_copy(name));
        }
    }
    // The game's own files are checked after every needed game, so a missing dependency's button
    // comes first.
    const size_t g = static_cast<size_t>(game);
    if (answered[g] && status[g].files_state == games::files_missing &&
        (lacks_game_files(game) || !files_failure[g].empty())) {
        // Game 2 gets a full name in the list; every other game says "its game files".
        missing.push_back(game == 2 ? "Ferrolance (1989)'s game files" : "its game files");
        first(230 + game, "GET GAME FILES");
    }
    // For example, game 3 needing a game it lacks and one without a folder gives "Missing: A, B's
    // game files" with id 210+A's index.
    if (!missing.empty())
        need.text = "Missing: " + join_comma(missing);
    return need;
}

} // namespace sdlfe
