// The press dispatch: every press of the launcher's screens ends here, by the item's id, and goes
// on to the game operations, a screen change, a picker or one of the launcher's own small jobs.

#include "catalog/run_games.h"
#include "common/log_line.h"
#include "datafolder/usual_folder.h"
#include "games/games_folder.h"
#include "launcher/launcher.h"
#include "launcher/vulkan_check.h"
#include "platform/environment.h"

namespace sdlfe {

namespace {

// Half-open range: with 3 games, in_range(id, 210, 3) holds for 210, 211 and 212 only.
bool in_range(int id, int first, int count) { return id >= first && id < first + count; }

} // namespace

// The message comes from the latest vulkan_code and is logged as well as shown on the confirm
// screen.
void Launcher::show_vulkan_problem()
{
    confirm_words = vulkan_message(vulkan_code);
    confirm_kind = confirm_vulkan;
    log_linef("%s", confirm_words.c_str());
    screen = screen_confirm;
    rebuild_items();
}

void Launcher::set_status(std::string text, bool good)
{
    status_line = std::move(text);
    status_good = good;
}

// Every screen change through here rebuilds items, so the old screen's answers never linger.
void Launcher::go_to(int next)
{
    screen = next;
    rebuild_items();
}

// Order matters here. The game-indexed id ranges come first, then update-all ticks, then the game
// page, then found copies, and press_fixed last. Any id an earlier test takes never reaches a
// later handler.
void Launcher::activate(int id)
{
    const int n = upgrades::update::game_count();
    const auto click = [&] { sounds.play(MenuSounds::click); };

    // A GET id (210+n) is shared by every card that needs game n. The loop finds the first game
    // whose need carries this id and rechecks that game's needs. For example, game 3 needing a
    // missing game 0 makes 210 run check_needs(3, true). With no such card, game id-210 is
    // installed.
    if (in_range(id, 210, n)) {
        click();
        for (int g = 0; g < n; ++g) {
            if (game_files_need(g).id == id) {
                operate("check_needs", g, [&] { check_needs(g, true); });
                return;
            }
        }
        operate("install_or_update", id - 210, [&] { install_or_update(id - 210); });
        return;
    }
    // SET UP ids (220+n) open the needed game's files screen.
    if (in_range(id, 220, n)) {
        click();
        operate("show_game_files", id - 220, [&] { show_game_files(id - 220); });
        return;
    }
    // GET GAME FILES (230+n) shows the files screen instead of fetching when a failure is already
    // recorded or the game no longer lacks files.
    if (in_range(id, 230, n)) {
        click();
        const int i = id - 230;
        if (!files_failure[static_cast<size_t>(i)].empty() || !lacks_game_files(i)) {
            operate("show_game_files", i, [&] { show_game_files(i); });
            return;
        }
        // The card's flags may belong to a held GET GAME FILES job: it is asked about first.
        if (!job_slot_free())
            return;
        // The tried mark and failure text are reset so the new fetch is judged afresh.
        // files_on_card keeps its progress on the card, and when operate answers false the flag is
        // cleared and the card rebuilt.
        marks.original_tried[static_cast<size_t>(i)] = false;
        files_failure[static_cast<size_t>(i)].clear();
        files_on_card = true;
        if (!operate("get_original", i, [&] { return get_original(i); })) {
            files_on_card = false;
            rebuild_items();
        }
        return;
    }
    // 240 acts only on the find screen. The game comes from kit_files.game when it is set, else
    // from files_game when own_files_screen holds. For example, kit_files.game -1,
    // own_files_screen true and files_game 1 give game 1.
    if (id == 240) {
        click();
        if (screen != screen_find)
            return;
        const int g = kit_files.game >= 0 ? kit_files.game : own_files_screen ? files_game : -1;
        if (g < 0)
            return;
        if (!job_slot_free())
            return;
        marks.original_tried[static_cast<size_t>(g)] = false;
        files_failure[static_cast<size_t>(g)].clear();
        // Unlike the card path, this fetch reports away from the card; when operate answers false
        // the launcher returns to the main screen.
        files_on_card = false;
        status_line.clear();
        if (!operate("get_original", g, [&] { return get_original(g); }))
            go_to(screen_main);
        return;
    }
    // Ids from 250 tick entries only while update_all.mode is 1; 252 toggles entries[2]. An entry
    // whose update is running cannot be changed.
    if (id >= 250 && update_all.mode == 1 && static_cast<size_t>(id - 250) < update_all.entries.size()) {
        click();
        UpdateAllEntry& entry = update_all.entries[static_cast<size_t>(id - 250)];
        if (entry.running)
            return;
        entry.ticked = !entry.ticked;
        update_all.last_tick = id;
        log_linef("update all: %s %s", entry.name.c_str(), entry.ticked ? "ticked" : "unticked");
        rebuild_items();
        return;
    }
    // DOWNLOAD and UPDATE TO sound no click: the install that follows is the answer.
    if (in_range(id, 110, n)) {
        operate("install_or_update", id - 110, [&] { install_or_update(id - 110); });
        return;
    }
    if (in_range(id, 120, n)) {
        operate("install_or_update", id - 120, [&] { install_or_update(id - 120); });
        return;
    }
    // A play press (150+n) first tries to relocate a removed copy; when that answers true, only
    // the items are rebuilt and nothing starts.
    if (in_range(id, 150, n)) {
        click();
        // files_game is reset so the data screen, if reached from here, is about the main game.
        files_game = 0;
        if (operate("relocate_removed_copy", id - 150, [&] { return relocate_removed_copy(id - 150); }))
            rebuild_items();
        else
            operate("start_catalog_game", id - 150, [&] { start_catalog_game(id - 150, false); });
        return;
    }
    if (in_range(id, 170, n)) {
        click();
        open_game_page(id - 170);
        return;
    }
    // On the game page, every id not taken above goes to press_on_page, so found-copy ids and most
    // fixed ids do nothing there.
    if (screen == screen_game) {
        click();
        press_on_page(id);
        return;
    }
    // Only four found copies (160 to 163) have buttons, and a copy in use cannot be opened.
    if (id >= 160 && id <= 163 && static_cast<size_t>(id - 160) < found_copies.size()) {
        click();
        const ServedCopy& copy = found_copies[static_cast<size_t>(id - 160)];
        if (!copy.in_use)
            operate("look_at_copy", id - 160, [&] { look_at_copy(copy.copy); });
        return;
    }
    click();
    press_fixed(id);
}

void Launcher::press_on_page(int id)
{
    // BACK first leaves the uninstall question when it is open; only a second press leaves the
    // page for the main screen.
    switch (id) {
    case 12:
        if (uninstall_confirm) {
            uninstall_confirm = false;
            rebuild_items();
        } else {
            screen = screen_main;
            status_line.clear();
            rebuild_items();
        }
        return;
    case 130:
        press_fixed(130);
        return;
    case 180:
        ask_file(pick_link, nullptr, 0);
        return;
    case 181:
        operate("unlink", page_game, [&] { unlink(page_game); });
        return;
    case 182:
    // 182 and 185 both open the uninstall question; 185 marks it as the linked kind.
    case 185:
        uninstall_confirm = true;
        uninstall_linked = id == 185;
        status_line.clear();
        rebuild_items();
        return;
    case 183:
        operate("show_game_files", page_game, [&] { show_game_files(page_game); });
        return;
    case 200:
    // 200 selects tab false and 201 tab true.
    case 201:
        page_tab = id == 201;
        rebuild_items();
        return;
    case 241:
    // 241 passes false and 242 true to uninstall_go.
    case 242:
        operate("uninstall_go", id == 242, [&] { uninstall_go(id == 242); });
        return;
    default:
        return;
    }
}

// The usual folder of the data screen's game: the expansion's beside the main game's.
std::string Launcher::usual_data_folder()
{
    // files_game 1 means the expansion, so its usual folder is used; any other value uses the main
    // game's.
    return files_game == 1 ? expansion_usual_folder() : usual_folder("Ferrolance 3");
}

// Tried in order: relocate a removed copy, refuse when no program is installed, set up when no
// install is found, play when no copy is offered, and otherwise look at the offered copy.
void Launcher::press_main_card()
{
    files_game = 0;
    if (operate("relocate_removed_copy", 0, [&] { return relocate_removed_copy(0); })) {
        rebuild_items();
        return;
    }
    if (game_program(0).empty()) {
        set_status("Ferrolance 3 isn't installed yet: press INSTALL on its card.", false);
        rebuild_items();
        return;
    }
    if (!main_install.found) {
        // When setup_driven answers false, a program update is offered instead of opening the find
        // screen.
        if (operate("setup_driven", 0, [&] { return setup_driven(0, ""); })) {
            own_files_screen = false;
            screen = screen_find;
            status_line.clear();
            rebuild_items();
        } else {
            operate("offer_program_update", 0, [&] { offer_program_update(0, 1); });
        }
        return;
    }
    if (!main_install.offered) {
        operate("play", 0, [&] { play(); });
        return;
    }
    // Any set FL3_LAUNCHER_GO, even an empty one, counts here because the optional only needs a
    // value. The look that follows then installs and answers on its own.
    if (qxkit::env::get("FL3_LAUNCHER_GO")) {
        auto_install = true;
        auto_ok = true;
    }
    own_files_screen = false;
    status_line.clear();
    operate("look_at_copy", 0, [&] { look_at_copy(main_install.folder); });
}

// Tried in order: relocate, do nothing without a program, play an installed expansion, set up when
// nothing is offered, and otherwise look at the offered copy.
void Launcher::press_expansion_card()
{
    if (operate("relocate_removed_copy", 1, [&] { return relocate_removed_copy(1); })) {
        rebuild_items();
        return;
    }
    if (game_program(1).empty())
        return;
    if (!expansion_install.folder.empty()) {
        operate("play_expansion", 1, [&] { play_expansion(); });
        return;
    }
    if (expansion_install.offered.empty()) {
        if (operate("setup_driven", 1, [&] { return setup_driven(1, ""); })) {
            files_game = 1;
            own_files_screen = false;
            status_line.clear();
            go_to(screen_find);
        } else {
            operate("offer_program_update", 1, [&] { offer_program_update(1, 2); });
        }
        return;
    }
    files_game = 1;
    own_files_screen = false;
    status_line.clear();
    if (qxkit::env::get("FL3_LAUNCHER_GO")) {
        auto_install = true;
        auto_ok = true;
    }
    operate("look_at_copy", 1, [&] { look_at_copy(expansion_install.offered); });
}

// A needs hint blocks the press with a status. Unanswered status or setup of 0 or less starts the
// game when its files folder is known and otherwise rechecks or reports the game as too old. Once
// set up, it starts; otherwise its kit files open.
void Launcher::press_fl1_card()
{
    if (!fl1_game.known)
        return;
    const std::string hint = needs_hint();
    if (!hint.empty()) {
        set_status("Ferrolance 1 " + hint + ".", false);
        rebuild_items();
        return;
    }
    const bool folder_known = !fl1_game.files_folder.empty();
    if (!answered[2]) {
        if (folder_known)
            operate("start_remake_game", 2, [&] { start_remake_game(); });
        else
            operate("check_game_again", 2, [&] { check_game_again(2, 4); });
    } else if (status[2].setup <= 0) {
        if (folder_known)
            operate("start_remake_game", 2, [&] { start_remake_game(); });
        else
            operate("remake_too_old", 2, [&] { remake_too_old(); });
    } else if (operate("is_set_up", 2, [&] { return is_set_up(2); })) {
        operate("start_remake_game", 2, [&] { start_remake_game(); });
    } else {
        operate("open_kit_files", 2, [&] { open_kit_files(2, true); });
    }
}

// The kit's own install wins when kit files are open. Otherwise a chosen kit_folder must be taken
// for the game before anything runs, and a refusal stops with nothing copied.
void Launcher::press_install_found_copy()
{
    if (kit_files.game >= 0) {
        operate("kit_install", kit_files.game, [&] { kit_install(); });
        return;
    }
    if (!kit_folder.empty()) {
        std::string reason;
        if (!games::take_game_folder(kit_folder, upgrades::update::as_game(files_game), reason)) {
            set_status("Nothing was copied: " + reason + ".", false);
            log_linef("%s", status_line.c_str());
            rebuild_items();
            return;
        }
    }
    // When the setup check answers false, a program update is offered instead of installing.
    if (!operate("files_setup_driven", files_game, [&] { return files_setup_driven(); })) {
        operate("offer_program_update", files_game, [&] { offer_program_update(files_game, 0); });
        return;
    }
    // The kit installs the copy it looked at; files_target only tells the player where it goes.
    std::vector<std::string> arguments = {"--install", looked_copy};
    if (!kit_folder.empty()) {
        arguments.push_back("--folder");
        arguments.push_back(kit_folder);
    }
    operate("served_work", files_game, [&] {
        served_work(job_served_install, files_game == 1 ? "INSTALLING JACKAL'S FEN" : "INSTALLING FERROLANCE 3",
                    arguments, -1);
    });
}

void Launcher::press_download_where_to()
{
    // An out-of-range game, including -1 after BACK, ignores the press.
    const int g = where_to.game;
    if (g < 0 || g >= upgrades::update::game_count())
        return;
    if (!where_to.folder.empty()) {
        std::string reason;
        if (!games::take_game_folder(where_to.folder, upgrades::update::as_game(g), reason)) {
            set_status("Nothing was installed: " + reason + ".", false);
            log_linef("%s", status_line.c_str());
            rebuild_items();
            return;
        }
    }
    operate("install_game_now", g, [&] { install_game_now(g); });
}

// Without a pending start this simply returns to the main screen. A pending main-game start plays.
// A pending expansion start clears both flags, collects the main game's notes, then starts game 1
// from the main screen.
void Launcher::press_notes_ok()
{
    status_line.clear();
    if (!notes_then_start) {
        go_to(screen_main);
    } else if (!notes_of_expansion) {
        notes_then_start = false;
        operate("play", 0, [&] { play(); });
    } else {
        notes_then_start = false;
        notes_of_expansion = false;
        collect_main_game_notes();
        go_to(screen_main);
        operate("start_game", 1, [&] { start_game(1); });
    }
}

void Launcher::press_back()
{
    switch (screen) {
    case screen_notes:
        press_notes_ok();
        return;
    case screen_confirm:
        switch (confirm_kind) {
        case confirm_move_data:
            go_to(screen_data);
            return;
        case confirm_old_copy:
            press_fixed(45);
            return;
        case confirm_vulkan:
            go_to(screen_main);
            return;
        case confirm_file_failed:
            confirm_kind = confirm_none;
            screen = screen_main;
            status_line.clear();
            rebuild_items();
            return;
        case confirm_where_to:
            where_to.game = -1;
            go_to(screen_main);
            return;
        case confirm_no_music:
            // The no-music question returns to the find screen when it came from there, and to the
            // notes screen otherwise.
            go_to(main_lacks.disc_return_screen == screen_find ? screen_find : screen_notes);
            return;
        // Cancelling the needs question forgets its game and list, so a later press builds them
        // anew.
        case confirm_needs:
            needs_state.game = -1;
            needs_state.needed.clear();
            go_to(screen_main);
            return;
        default:
            go_to(screen_find);
            return;
        }
    case screen_find:
        own_files_screen = false;
        // A find screen opened from a game page returns to that page instead of the main screen.
        if (files_return_page >= 0) {
            open_game_page(files_return_page);
            return;
        }
        screen = screen_main;
        status_line.clear();
        rebuild_items();
        return;
    case screen_data:
    // The data and copies screens are opened from the find screen, so BACK returns there.
    case screen_copies:
        screen = screen_find;
        status_line.clear();
        rebuild_items();
        return;
    default:
        own_files_screen = false;
        screen = screen_main;
        status_line.clear();
        rebuild_items();
        return;
    }
}

void Launcher::press_fixed(int id)
{
    switch (id) {
    case 1:
        press_main_card();
        return;
    case 2:
        press_expansion_card();
        return;
    case 3:
        quit = true;
        return;
    case 4:
        press_fl1_card();
        return;
    case 10:
        operate("search", 0, [&] { search(); });
        return;
    case 12:
        press_back();
        return;
    case 20:
        set_status("No disc in a drive. Pick its image (.cue .iso), a download (.zip) or any file of the disc.", true);
        rebuild_items();
        ask_file(pick_disc, disc_filters, 3);
        return;
    case 30:
        press_install_found_copy();
        return;
    case 31:
        // Cancel only raises the running job's flag and is ignored when no job runs.
        if (work)
            work->cancel.store(true);
        return;
    case 32:
        press_notes_ok();
        return;
    case 33:
        // On the no-music question, PICK A FILE looks for the disc; everywhere else it picks a
        // copy.
        if (confirm_kind == confirm_no_music) {
            ask_file(pick_disc, disc_filters, 3);
            return;
        }
        press_pick_file();
        return;
    case 34:
    case 168:
        press_pick_file();
        return;
    case 35:
        // On the confirm screen a picked folder is the disc's; elsewhere it is a copy's.
        ask_folder(screen == screen_confirm ? pick_disc : pick_copy);
        return;
    case 36:
        status_line.clear();
        // With notes still waiting to start a game, the screen goes back to notes and
        // press_notes_ok does the start and clears its flags.
        if (notes_then_start) {
            screen = screen_notes;
            press_notes_ok();
            return;
        }
        go_to(screen_main);
        // Otherwise the game on the data screen plays: the expansion when files_game is 1, else
        // the main game.
        if (files_game == 1)
            operate("play_expansion", 1, [&] { play_expansion(); });
        else
            operate("play", 0, [&] { play(); });
        return;
    case 37:
        set_status(
            "Pick where the game goes. A folder that holds other files gets a folder of the game's own inside it.",
            true);
        ask_folder(pick_game_folder);
        return;
    case 38:
        press_download_where_to();
        return;
    case 39:
        operate("next_queued_install", 0, [&] { next_queued_install(); });
        return;
    case 40:
        status_line.clear();
        go_to(screen_data);
        return;
    case 41:
        ask_folder(pick_data_target);
        return;
    case 42:
        operate("confirm_move", files_game, [&] { confirm_move(usual_data_folder()); });
        return;
    case 43:
        operate("start_move", 0, [&] { start_move(); });
        return;
    case 44:
        start_old_copy_removal();
        return;
    case 45:
        set_status("The old copy stays in " + old_data_folder + ".", true);
        own_files_screen = false;
        go_to(screen_main);
        return;
    case 49:
        // Ignored while a job runs or the update-all list is open. With no updates counted it
        // checks again; otherwise it builds the list.
        if (work || update_all.mode != 0)
            return;
        if (update_all_count() <= 0)
            operate("check_for_updates", 0, [&] { check_for_updates(); });
        else
            operate("build_update_all_list", 0, [&] { build_update_all_list(); });
        return;
    case 78:
        press_update_launcher();
        return;
    case 79:
        operate("plan_update_all", 0, [&] { plan_update_all(); });
        return;
    case 80:
        start_launcher_download();
        return;
    case 81:
        status_line.clear();
        go_to(screen_main);
        return;
    case 82:
        // While the updates run (mode 2) this only asks the job to stop. Otherwise the list closes
        // with no summary.
        if (update_all.mode == 2) {
            if (work)
                work->cancel.store(true);
            return;
        }
        update_all.mode = 0;
        update_all.entries.clear();
        rebuild_items();
        return;
    case 83:
        close_update_all();
        return;
    case 90:
        // The check runs again at each press; only a zero code counts as found.
        vulkan_code = vulkan_check();
        log_linef("Vulkan checked again: %s", vulkan_code == 0 ? "found" : "still missing");
        if (vulkan_code != 0) {
            show_vulkan_problem();
            return;
        }
        set_status("Vulkan found: Ferrolance 3 can start.", true);
        go_to(screen_main);
        return;
    case 130:
        set_status("Pick a game's download: a .zip on Windows, a .dmg on the Mac, an .AppImage on Linux.", true);
        ask_file(pick_download, download_filters, 1);
        return;
    case 131:
        operate("install_file_go", 0, [&] { install_file_go(); });
        return;
    default:
        return;
    }
}

void Launcher::press_pick_file()
{
    const std::string what =
        kit_files.game >= 0 ? kit_files.description.pick_words : std::string("a disc image, a download, or Ferro3.exe");
    set_status("Pick the copy to use: " + what + ".", true);
    screen = screen_find;
    rebuild_items();
    ask_file(pick_copy, copy_filters, 4);
}

void Launcher::close_update_all()
{
    std::string updated;
    std::string failed;
    // Entries neither done nor failed are left out. For example, A done at 1.2 and B failed give
    // "Updated: A 1.2. Not updated: B."
    for (const UpdateAllEntry& entry : update_all.entries) {
        if (entry.state == entry_done)
            updated += (updated.empty() ? "" : ", ") + entry.name + " " + entry.offered;
        else if (entry.state == entry_failed)
            failed += (failed.empty() ? "" : ", ") + entry.name;
    }
    std::string text;
    if (!updated.empty())
        text = "Updated: " + updated + ".";
    if (!failed.empty())
        text += (text.empty() ? "" : " ") + std::string("Not updated: ") + failed + ".";
    // The status is good only when nothing failed, and it is empty when no entry finished either
    // way.
    set_status(text, failed.empty());
    update_all.mode = 0;
    update_all.entries.clear();
    rebuild_items();
}

} // namespace sdlfe
