// The game cards of the main screen: what each game's card says and which button it carries.
#include "catalog/run_games.h"
#include "launcher/launcher.h"
#include "net/versions.h"
#include "screens/card_texts.h"

namespace sdlfe {

namespace {

using upgrades::update::as_game;
using upgrades::update::catalog_game;
using upgrades::update::GameCheck;
using upgrades::update::tag_version;

// Puts the button of what the game's files need on the card; false, with the card unchanged, when
// they need nothing.
bool put_files_need_button(GameCard& card, const GameFilesNeed& need)
{
    // Id 0 is GameFilesNeed's "nothing needed", so the card keeps its own button.
    if (need.id == 0)
        return false;
    // Only the button, its label and its hint change; the lines are left for the caller to
    // rewrite.
    card.button_id = need.id;
    card.label = need.label;
    card.hint = need.text;
    return true;
}

// The second line of a card whose game files are not here: why the last try failed, if it did.
std::string files_failure_line(const std::string& failure) { return failure.empty() ? "Not downloaded yet" : failure; }

} // namespace

// The line appears only when the game's program exists but is not yet known to be current and its
// check offers a release; fit_keeps then gives the new line a keep of 0.
void Launcher::add_update_ready_line(GameCard& card, int game)
{
    const GameCheck& check = game_checks[static_cast<size_t>(game)];
    if (program_known[static_cast<size_t>(game)] || game_program(game).empty() || check.verdict != GameCheck::offered)
        return;
    card.lines.push_back("Update " + tag_version(check.release.tag) + " is ready");
    card.fit_keeps();
}

void Launcher::download_card(GameCard& card, int game)
{
    // Ids 110 + game start a download; card.game is -1 so add_card_items never adds an update
    // segment to a card that offers a download.
    card.button_id = 110 + game;
    card.name = catalog_game(as_game(game)).button;
    card.game = -1;
    const int verdict = game_checks[static_cast<size_t>(game)].verdict;
    // A game with no release is disabled and dim, which hides its gear and, for a coming-soon
    // entry, its whole card in gets_card.
    if (verdict == GameCheck::no_release) {
        card.lines = {"Coming soon"};
        card.label = "COMING SOON";
        card.enabled = false;
        card.dim = true;
    } else {
        std::string offer;
        download_offer_text(offer, game);
        card.lines = {"Not installed"};
        // The offer text is split at its first newline only; anything after it, further newlines
        // included, becomes a single third line.
        const size_t brk = offer.find('\n');
        card.lines.push_back(offer.substr(0, brk));
        if (brk != std::string::npos)
            card.lines.push_back(offer.substr(brk + 1));
        card.label = "DOWNLOAD";
        // The button works only while a release is offered and no job runs.
        card.enabled = verdict == GameCheck::offered && !work;
    }
    card.fit_keeps();
}

void Launcher::installed_card(GameCard& card, int game)
{
    const size_t g = static_cast<size_t>(game);
    const games::StatusAnswer& answer = status[g];
    // A copy the launcher installed is labelled with its record's tag; otherwise the version the
    // game reported is used.
    const std::string version = launcher_copy[g] ? tag_version(copies[g].record.tag) : answer.version;
    if (answered[g]) {
        if (answer.files_state == games::files_ready) {
            if (games::found_not_set_up(answer)) {
                card.lines = {"Game files found, not set up yet", "PLAY sets them up"};
            } else {
                card.lines = {version.empty() ? "Ready" : "Ready" + std::string(part_separator) + version,
                              answer.where};
                if (!answer.note.empty())
                    card.lines.push_back(answer.note);
            }
        } else if (answer.files_state == games::files_missing) {
            card.lines = {"Game files not found yet", "PLAY finds them"};
        } else {
            // The game's own note wins; without one, the first missing item is named, and with
            // none missing the line says PLAY sets them up.
            std::string second = answer.note;
            if (second.empty())
                second = answer.missing.empty() ? "PLAY sets them up" : "Missing: " + answer.missing.front();
            card.lines = {"Game files not ready", second};
        }
    } else {
        card.lines = {version.empty() ? "Installed" : "Installed" + std::string(part_separator) + version,
                      "PLAY sets it up"};
    }
    card.fit_keeps();
    add_update_ready_line(card, game);
    card.button_id = 150 + game;
    card.name = catalog_game(as_game(game)).button;
    card.enabled = !work;
    card.game = game;

    // A files need overrides the card built above. Any need other than fetching this game's
    // original files (230 + game) replaces the lines with "Not ready" and the need's text, so the
    // update line must be added again; the original-files need keeps the lines and only swaps the
    // second line for the last failure.
    const GameFilesNeed need = game_files_need(game);
    if (!put_files_need_button(card, need))
        return;
    if (need.id != 230 + game) {
        card.lines = {"Not ready", need.text};
        card.fit_keeps();
        add_update_ready_line(card, game);
    } else if (card.lines.size() >= 2) {
        card.lines[1] = files_failure_line(files_failure[g]);
    }
}

void Launcher::apply_files_need(GameCard& card, int game)
{
    // Runs last on an own game's card, so a files need replaces every line built before it, and
    // the update line is added again.
    if (!put_files_need_button(card, game_files_need(game)))
        return;
    card.lines = {"Game files not here yet", files_failure_line(files_failure[static_cast<size_t>(game)])};
    card.fit_keeps();
    add_update_ready_line(card, game);
}

std::string Launcher::needs_hint()
{
    // The main game counts only when found with a folder, the expansion whenever its folder is
    // known; with both present the hint is empty.
    const bool main_present = main_install.found && !main_install.folder.empty();
    const bool expansion_present = !expansion_install.folder.empty();
    if (main_present && expansion_present)
        return "";
    const char* what = main_present        ? "Jackal's Fen: find it"
                       : expansion_present ? "Ferrolance 3: find it"
                                           : "Ferrolance 3 and Jackal's Fen: find them";
    return std::string("needs ") + what + " in GAME FILES";
}

// The main game's and the expansion's cards share their form: a ready text made from the data
// version and the program's stamp, or "Not found yet:" while no copy is in use.
void Launcher::own_game_card(GameCard& card, int game, const std::string& data_version, const std::string& folder,
                             bool found)
{
    // Without the game's program the card becomes a download card and none of the ready text
    // applies.
    if (game_program(game).empty()) {
        download_card(card, game);
        return;
    }
    const std::string& stamp = program_stamps[static_cast<size_t>(game)];
    const std::string ready =
        "Ready, " + official_text(data_version, stamp, game == 1) + ": " + versions_text(data_version, stamp);
    if (found)
        card.lines = split_ready_text(ready, folder);
    else
        card.lines = {"Not found yet:", "PLAY finds your game"};
    card.fit_keeps();
    add_update_ready_line(card, game);
    // The main game and the expansion use the fixed ids 1 and 2 instead of 150 + game.
    card.button_id = game == 0 ? 1 : 2;
    card.name = catalog_game(as_game(game)).button;
    card.game = game;
    apply_files_need(card, game);
}

void Launcher::fl1_card(GameCard& card)
{
    // The Remake is not known yet: a download card, with a line naming what it needs to play
    // unless the card is dim (coming soon).
    if (!fl1_game.known) {
        download_card(card, 2);
        if (!card.dim) {
            card.lines.push_back("Needs FL3 and Jackal's Fen to play");
            card.fit_keeps();
        }
        return;
    }
    const std::string& stamp = program_stamps[2];
    const bool folder_known = !fl1_game.files_folder.empty();
    card.lines = {"Remake " + (stamp.empty() ? std::string("ready") : tag_version(stamp)) + part_separator +
                  (folder_known ? "1989 game found" : "1989 game not found yet")};
    std::string second;
    // The second line is chosen in order: what still lacks, the 1989 game's folder, a setup of 1
    // or more, an answer without one, and last a pending or failed ask.
    if (!needs_hint().empty()) {
        // The same presence tests as needs_hint name what lacks: a present main game leaves only
        // the expansion missing.
        const char* x = main_install.found && !main_install.folder.empty() ? "Jackal's Fen"
                        : !expansion_install.folder.empty()                ? "Ferrolance 3"
                                                                           : "FL3 and Jackal's Fen";
        second = std::string("Needs ") + x;
    } else if (folder_known) {
        second = fl1_game.files_folder;
    } else if (answered[2] && status[2].setup >= 1) {
        second = "PLAY finds your Ferrolance (1989)";
    } else if (answered[2]) {
        second = "Update it to find the 1989 game";
    } else {
        second = later_asks[2] ? "Checking the Remake..." : "It did not answer: PLAY asks again";
    }
    card.lines.push_back(second);
    card.fit_keeps();
    add_update_ready_line(card, 2);
    card.button_id = 4;
    card.name = catalog_game(as_game(2)).button;
    card.enabled = !work;
    card.game = 2;
    const GameFilesNeed need = game_files_need(2);
    // Unlike the other cards, a need here changes only the button and hint and keeps the card's
    // lines.
    if (need.id != 0) {
        card.button_id = need.id;
        card.label = need.label;
        card.hint = need.text;
    }
}

void Launcher::fill_card(GameCard& card, int game)
{
    switch (game) {
    // The expansion's version is expansion_data and it counts as found once its folder is known;
    // games from 3 on become download or installed cards by whether their program exists.
    case 0:
        own_game_card(card, 0, main_install.version, main_install.folder, main_install.found);
        break;
    case 1:
        own_game_card(card, 1, expansion_data, expansion_install.folder, !expansion_install.folder.empty());
        break;
    case 2:
        fl1_card(card);
        break;
    default:
        if (game_program(game).empty())
            download_card(card, game);
        else
            installed_card(card, game);
        break;
    }
}

} // namespace sdlfe
