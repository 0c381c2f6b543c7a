
/*
 * Names the screens, appends items to the Launcher's list, tells which game the current screen is
 * about and rebuilds the item list. rebuild_items first resets per-screen state, then clears the
 * list and lets the current screen's builder fill it. It then logs the item names and the game's
 * header, and finally resets hover and focus to the builder's choice.
 */
#include "catalog/run_games.h"
#include "common/log_line.h"
#include "launcher/launcher.h"

namespace sdlfe {

const char* screen_name(int screen)
{
    // The order must follow the Screen enum values 0 to 8; any other value gives "".
    static const char* const names[] = {"main", "find", "confirm", "work", "notes", "data", "update", "copies", "game"};
    return screen >= 0 && screen < 9 ? names[screen] : "";
}

// The returned reference points into items and stays valid only until the next add grows the
// vector, so set extra fields before adding another item.
ScreenItem& Launcher::add_item(int id, const char* place, std::string label, std::string sub, bool enabled)
{
    ScreenItem& item = items.emplace_back();
    item.id = id;
    item.place = place;
    item.label = std::move(label);
    item.sub = std::move(sub);
    item.enabled = enabled;
    return item;
}

// A kit game, when one is set, takes precedence over files_game.
int Launcher::files_screen_game() const { return kit_files.game >= 0 ? kit_files.game : files_game; }

// Returns the game index the current screen is about, or -1 when it is about none. rebuild_items
// logs that game's header only when the index is in range.
int Launcher::screen_about() const
{
    switch (screen) {
    case screen_main:
    case screen_update:
        return -1;
    case screen_confirm:
        switch (confirm_kind) {
        case confirm_vulkan:
        case confirm_file_failed:
            return -1;
        case confirm_where_to:
            return where_to.game;
        case confirm_no_music:
            return files_game;
        case confirm_needs:
            return needs_state.game;
        default:
            return files_screen_game();
        }
    case screen_work:
        // A work screen with no job, or with a job of another kind, falls back to the files game.
        if (work) {
            switch (work->kind) {
            case job_install:
                return original_game;
            case job_uninstall:
                return page_game;
            case job_self_update:
            case job_check_file:
                return -1;
            default:
                break;
            }
        }
        return files_screen_game();
    case screen_game:
        return page_game;
    default:
        return files_screen_game();
    }
}

void Launcher::rebuild_items()
{
    // Going to the main screen or a game page drops the kit game chosen on GAME FILES; the main
    // screen also forgets the page to return to.
    if (screen == screen_main || screen == screen_game)
        kit_files.game = -1;
    if (screen == screen_main)
        files_return_page = -1;
    // The UPDATE ALL box closes when the player leaves the main screen; a running one goes on.
    if (screen != screen_main && update_all.mode != 2)
        update_all.mode = 0;

    items.clear();
    items_changed = true;
    // Only the main and confirm builders choose an initial focus; every other screen starts with
    // none.
    int chosen_focus = -1;
    // Sounds are opened at a rebuild only while enabled and not yet tried.
    if (sounds.enabled && !sounds.tried)
        sounds.open(catalog_cache.assets);

    switch (screen) {
    case screen_main:
        chosen_focus = build_main_items();
        break;
    case screen_find:
        build_find_items();
        break;
    case screen_confirm:
        chosen_focus = build_confirm_items();
        break;
    case screen_work:
        add_item(31, "foot", "CANCEL", "", true);
        break;
    case screen_notes:
        build_notes_items();
        break;
    case screen_data:
        build_data_items();
        break;
    case screen_update:
        add_item(80, "foot", "UPDATE", "", true);
        add_item(81, "foot", "BACK", "", true);
        break;
    case screen_copies:
        build_copies_items();
        break;
    case screen_game:
        build_page_items();
        break;
    default:
        break;
    }

    std::string names;
    for (const ScreenItem& item : items) {
        if (!names.empty())
            names += ", ";
        names += item.shown_label();
    }
    log_linef("screen %s: %s", screen_name(screen), names.c_str());
    const int about = screen_about();
    if (about >= 0 && about < upgrades::update::game_count())
        log_linef("header %s", upgrades::update::catalog_game(upgrades::update::as_game(about)).heading.c_str());

    // Hover, focus and the press flag referred to the old list, so they are reset after it is
    // rebuilt.
    hover = -1;
    focus = chosen_focus;
    press_on_nothing = false;
}

} // namespace sdlfe
