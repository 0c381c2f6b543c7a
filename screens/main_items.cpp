// The main screen's builder: one card per game in the catalog's order and sections, the update
// row and QUIT, and the UPDATE ALL box while the player works with it.

#include "catalog/run_games.h"
#include "common/log_line.h"
#include "common/version.h"
#include "launcher/launcher.h"
#include "net/versions.h"
#include "screens/card_texts.h"

namespace sdlfe {

namespace {

using upgrades::update::as_game;
using upgrades::update::catalog_game;
using upgrades::update::CatalogGame;
using upgrades::update::GameCheck;

} // namespace

bool Launcher::game_running(int game) const
{
    // An index outside the slots counts as not running instead of reading past the running array.
    return game >= 0 && game < game_slots && running[static_cast<size_t>(game)].process != nullptr;
}

void Launcher::log_entries_once(const std::array<GameCard, game_slots>& cards)
{
    // Two separate once-flags: the main game, the expansion and the footer are logged on the first
    // build; the rest waits until no later ask for game 2 is pending, so the Ferrolance 1 entry is
    // logged with its answer.
    if (!cards_logged) {
        cards_logged = true;
        const auto own_entry = [&](int game, const char* title, const std::string& data, const std::string& folder,
                                   bool found) {
            std::string text = "Not installed";
            if (!game_program(game).empty()) {
                const std::string& stamp = program_stamps[static_cast<size_t>(game)];
                text = found ? "Ready, " + official_text(data, stamp, game == 1) + ": " + versions_text(data, stamp) +
                                   folder
                             : "Not found yet: click to find your game";
            }
            log_linef("entry %s: %s", title, text.c_str());
        };
        own_entry(0, "FERROLANCE 3", main_install.version, main_install.folder, main_install.found);
        own_entry(1, "JACKAL'S FEN", expansion_data, expansion_install.folder, !expansion_install.folder.empty());
        log_linef("footer Ironmark launcher %s", launcher_version + 1);
    }
    if (entries_logged || later_asks[2])
        return;
    entries_logged = true;
    std::string fl1 = "Not installed";
    if (fl1_game.known) {
        const std::string hint = needs_hint();
        if (!hint.empty())
            fl1 = "Not ready: " + hint;
        else if (!fl1_game.files_folder.empty())
            fl1 = program_stamps[2].empty() ? "Ready: " + fl1_game.files_folder
                                            : "Ready, " + program_stamps[2] + ": " + fl1_game.files_folder;
        else if (answered[2] && status[2].setup > 0)
            fl1 = "Not found yet: click to find your Ferrolance (1989)";
        else if (!answered[2])
            fl1 = "Did not answer: PLAY asks again";
        else
            fl1 = "Not set up: update Ferrolance 1 Remake to find your Ferrolance (1989)";
    }
    log_linef("entry FERROLANCE 1: %s", fl1.c_str());
    // Games 3 to 5 take fixed titles; from game 6 on, the catalog's button text is used, with each
    // summary made from the card already filled.
    static const char* const fixed[] = {"FERROLANCE 1 ORIGINAL", "KINDLING ORIGINAL", "KINDLING REMAKE"};
    const int count = upgrades::update::game_count();
    for (int i = 3; i < count; ++i) {
        const std::string title = i < 6 ? fixed[i - 3] : catalog_game(as_game(i)).button;
        log_linef("entry %s: %s", title.c_str(), card_summary(cards[static_cast<size_t>(i)]).c_str());
    }
}

// Whether a catalog game gets a card in this run; `game` is its index, `card` its filled card.
bool Launcher::gets_card(const CatalogGame& entry, int game, const GameCard& card)
{
    // Removed entries show only while their program is present, and offline only installed games
    // show. A coming-soon entry without panel_before_release is hidden when dim, or when its check
    // neither offers nor confirms a release and it is not installed.
    const bool known = !game_program(game).empty();
    if (entry.state == CatalogGame::State::removed && !known)
        return false;
    if (update_all.offline && !known)
        return false;
    if (entry.state == CatalogGame::State::coming_soon && !entry.panel_before_release) {
        const int verdict = game_checks[static_cast<size_t>(game)].verdict;
        if (card.dim)
            return false;
        if (verdict != GameCheck::offered && verdict != GameCheck::newest && !known)
            return false;
    }
    return true;
}

UiPanel Launcher::card_panel(const CatalogGame& entry, const GameCard& card, size_t position)
{
    UiPanel panel;
    panel.badge = entry.badge + "?76";
    panel.title = entry.title;
    panel.buttons = "panel" + std::to_string(position);
    panel.on = !card.dim;
    const auto keep = [&](size_t i) { return i < card.keeps.size() ? card.keeps[i] : 0; };
    size_t used = 0;
    if (!card.lines.empty()) {
        std::string first = card.lines[0];
        used = 1;
        // The first two lines share one line when their joined width at size 12 stays under 393;
        // used counts how many card lines have been taken.
        if (card.lines.size() >= 2) {
            const std::string joined = card.lines[0] + part_separator + card.lines[1];
            if (body_text.width(joined, 12) < 393) {
                first = joined;
                used = 2;
            }
        }
        panel.lines.push_back({first, panel.on ? "amber" : "soft", keep(0)});
    }
    // A panel holds at most three status lines; card lines past that are dropped.
    for (; used < card.lines.size() && panel.lines.size() < 3; ++used)
        panel.lines.push_back({card.lines[used], "dim", keep(used)});
    // The description is added whole or not at all: only when all its wrapped lines fit within the
    // three-line limit.
    const std::vector<std::string> description = wrap_to_width(body_text, entry.description, 12, 392);
    if (panel.lines.size() + description.size() <= 3) {
        for (const std::string& line : description)
            panel.lines.push_back({line, "soft", 0});
    }
    return panel;
}

void Launcher::add_card_items(const GameCard& card, int game, size_t position)
{
    const std::string place = "panel" + std::to_string(position);
    const char* place_text = place.c_str();
    // The card's panel is the one build_main_items pushed just before this call.
    UiPanel& panel = panels.back();
    // While this game's original-files job runs on its card, the panel index goes into job_card,
    // the first line shows the job, and the only button is CANCEL (31).
    if (files_on_card && work && work->kind == job_original_files && original_game == game) {
        job_card = static_cast<int>(panels.size()) - 1;
        if (panel.lines.empty())
            panel.lines.push_back({"", "amber", 0});
        panel.lines[0] = {"Getting its game files...", "amber", 0};
        ScreenItem& cancel = add_item(31, place_text, "CANCEL", "", true);
        cancel.style = "amber";
        cancel.alt_label = card.name + " CANCEL";
    } else {
        const bool runs = game_running(game);
        // Same test as add_update_ready_line: the main button is drawn split and an UPDATE TO
        // segment (120 + game) follows, disabled during any job or while that game's update is
        // deferred.
        const bool with_update = card.game >= 0 && !program_known[static_cast<size_t>(card.game)] &&
                                 !game_program(card.game).empty() &&
                                 game_checks[static_cast<size_t>(card.game)].verdict == GameCheck::offered;
        ScreenItem& button =
            add_item(card.button_id, place_text, runs ? "RUNNING" : card.label, "", card.enabled && !runs);
        button.style = with_update ? "amber split" : "amber";
        button.alt_label = card.name;
        button.hint = card.hint;
        std::string logged = button.label;
        if (!card.hint.empty())
            logged += " (" + card.hint + ")";
        // Each card's button text is logged only when it changes, so repeated rebuilds add no log
        // lines.
        std::string& last = card_logged[static_cast<size_t>(game)];
        if (logged != last) {
            last = logged;
            log_linef("card %s: %s", card.name.c_str(), logged.c_str());
        }
        if (with_update) {
            const size_t g = static_cast<size_t>(card.game);
            ScreenItem& segment = add_item(120 + card.game, place_text,
                                           "UPDATE TO " + upgrades::update::tag_version(game_checks[g].release.tag), "",
                                           !work && !deferred_update[g]);
            segment.style = "seg";
            segment.alt_label = card.name + " UPDATE";
        }
    }
    // The gear (170 + game) needs a card that is not dim and either an installed program or a
    // judged release check.
    if (!card.dim &&
        (!game_program(game).empty() || game_checks[static_cast<size_t>(game)].verdict != GameCheck::not_judged)) {
        ScreenItem& gear = add_item(170 + game, place_text, "", "", !work);
        gear.style = "gear";
        gear.alt_label = card.name + " SETTINGS";
    }
}

int Launcher::build_main_items()
{
    panels.clear();
    // Cards are filled for each catalog game up to the slot count, then read in the catalog's
    // order; entries whose key find_game cannot resolve are skipped.
    std::array<GameCard, game_slots> cards{};
    const int count = upgrades::update::game_count();
    for (int i = 0; i < count && i < game_slots; ++i)
        fill_card(cards[static_cast<size_t>(i)], i);
    log_entries_once(cards);

    std::string previous_section;
    size_t position = 0;
    for (const CatalogGame& entry : upgrades::update::catalog().games) {
        upgrades::update::Game found;
        if (!upgrades::update::find_game(entry.key, &found))
            continue;
        const int game = static_cast<int>(found);
        const GameCard& card = cards[static_cast<size_t>(game)];
        if (!gets_card(entry, game, card))
            continue;
        UiPanel panel = card_panel(entry, card, position);
        // The heading shows on the first panel and wherever the section changes; hidden entries
        // skip this step, so they never break a run of one section.
        if (position == 0 || entry.section != previous_section)
            panel.section = entry.section;
        previous_section = entry.section;
        if (!panel.section.empty())
            log_linef("section %s", panel.section.c_str());
        panels.push_back(std::move(panel));
        add_card_items(card, game, position);
        ++position;
    }

    // The update row (49) is disabled while a job runs or UPDATE ALL is open.
    const UpdateButton look = update_button(checking_updates, update_all_count(), work || update_all.mode != 0);
    ScreenItem& row = add_item(49, "row", look.label, "", look.enabled);
    row.style = look.classes;
    add_item(3, "row", "QUIT", "", true).style = "flat";

    // Returns the index of the item to select, or -1 without the box. With the box open, every
    // item added so far is disabled so only the box can be used.
    if (update_all.mode == 0)
        return -1;
    for (ScreenItem& item : items)
        item.enabled = false;
    int chosen = -1;
    const auto add_box = [&](int id, const char* label, const char* style, bool enabled) -> int {
        ScreenItem& item = add_item(id, "box", label, "", enabled);
        item.style = style;
        return static_cast<int>(items.size()) - 1;
    };
    if (update_all.mode == 2) {
        chosen = add_box(82, "CANCEL", "flat", true);
    } else if (update_all.mode == 1) {
        bool any_ticked = false;
        for (size_t j = 0; j < update_all.entries.size(); ++j) {
            const UpdateAllEntry& entry = update_all.entries[j];
            // For example, an entry with installed and offered versions gets the subtitle
            // "installed → offered"; with nothing installed, only the offered version.
            std::string sub =
                entry.installed.empty() ? entry.offered : entry.installed + " \xE2\x86\x92 " + entry.offered;
            // Ticks use ids 250 + j, and running games cannot be ticked; UPDATE ALL is enabled
            // only when some ticked entry is not running.
            ScreenItem& tick = add_item(250 + static_cast<int>(j), "ticks", entry.name, std::move(sub), !entry.running);
            tick.style = entry.ticked ? "tick ticked" : "tick";
            tick.alt_label = (entry.ticked ? "[x] " : "[ ] ") + entry.name;
            tick.state = update_all_entry_text(entry);
            any_ticked = any_ticked || (entry.ticked && !entry.running);
        }
        const int all = add_box(79, "UPDATE ALL", "amber", any_ticked);
        if (any_ticked)
            chosen = all;
        add_box(82, "CANCEL", "flat", true);
    } else {
        // A waiting launcher entry (game -1) puts UPDATE LAUNCHER first and selects it; otherwise
        // CLOSE is selected.
        bool launcher_waits = false;
        for (const UpdateAllEntry& entry : update_all.entries)
            launcher_waits = launcher_waits || (entry.game == -1 && entry.state == entry_waiting);
        if (launcher_waits) {
            chosen = add_box(78, "UPDATE LAUNCHER", "amber", true);
            add_box(83, "CLOSE", "flat", true);
        } else {
            chosen = add_box(83, "CLOSE", "amber", true);
        }
    }
    // With no box button chosen, the first enabled item is selected, or -1 when none is enabled.
    if (chosen < 0) {
        for (size_t k = 0; k < items.size(); ++k) {
            if (items[k].enabled) {
                chosen = static_cast<int>(k);
                break;
            }
        }
    }
    // The tick pressed last keeps the selection across the rebuild; the value is used once and
    // then cleared.
    if (update_all.last_tick >= 0) {
        for (size_t k = 0; k < items.size(); ++k) {
            if (items[k].id == update_all.last_tick)
                chosen = static_cast<int>(k);
        }
        update_all.last_tick = -1;
    }
    return chosen;
}

} // namespace sdlfe
