// Stand-in bodies of the screens' part of the Launcher and of the job meter, so the window, the
// loop and the operations can be built and run before the screens land. The screens' owner
// deletes each body here as the real one lands in screens/.
#include <cstdio>

#include "common/log_line.h"
#include "launcher/launcher.h"
#include "launcher/vulkan_check.h"

namespace sdlfe {

// Uses the same names and range as the Screen enum; out-of-range values give "".
const char* screen_name(int screen)
{
    static const char* const names[] = {"main", "find", "confirm", "work", "notes", "data", "update", "copies", "game"};
    return screen >= 0 && screen < 9 ? names[screen] : "";
}

// Appends an item and returns a reference into items, valid until the vector next grows.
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

// Only QUIT on the main screen and BACK elsewhere (CANCEL on the work screen) until the screens'
// builders land.
void Launcher::rebuild_items()
{
    items.clear();
    items_changed = true;
    // Sounds are opened at a rebuild only while enabled and not yet tried.
    if (sounds.enabled && !sounds.tried)
        sounds.open(catalog_cache.assets);
    if (screen == screen_main)
        add_item(3, "row", "QUIT", "", true);
    else if (screen == screen_work)
        add_item(31, "foot", "CANCEL", "", true);
    else
        add_item(12, "foot", "BACK", "", true);
    std::string names;
    for (const ScreenItem& item : items) {
        if (!names.empty())
            names += ", ";
        names += item.shown_label();
    }
    // Logs the screen with its item names joined by commas, e.g. "screen main: QUIT".
    log_linef("screen %s: %s", screen_name(screen), names.c_str());
    hover = -1;
    focus = -1;
    press_on_nothing = false;
}

// Handles the ids 3, 31, 130 and 12: 3 quits, 31 asks a running job to stop, 130 asks for a
// download file and 12 returns to the main screen. Any other id only plays the click.
void Launcher::activate(int id)
{
    sounds.play(MenuSounds::click);
    if (id == 3) {
        quit = true;
    } else if (id == 31) {
        // Only sets the job's atomic cancel flag; nothing here waits for the job to stop.
        if (work)
            work->cancel.store(true);
    } else if (id == 130) {
        status_line = "Pick a game's download: a .zip on Windows, a .dmg on the Mac, an .AppImage on Linux.";
        status_good = true;
        ask_file(pick_download, download_filters, 1);
    } else if (id == 12) {
        screen = screen_main;
        rebuild_items();
    }
}

// Builds the page model from the current state. The status kind follows status_good, and the words
// come from confirm_words only on the confirm screen. Progress comes from the running job, and
// every item becomes a button grouped under its place.
UiModel Launcher::model()
{
    UiModel m;
    m.screen = screen_name(screen);
    m.status = status_line;
    m.status_kind = status_line.empty() ? "" : (status_good ? "good" : "bad");
    m.words = screen == screen_confirm ? confirm_words : shot_words;
    if (work) {
        const own::Progress progress = work->progress_now();
        m.heading = work->title;
        m.stage = progress.stage;
        m.message = progress.detail;
        m.fraction = static_cast<float>(progress.fraction);
    }
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const ScreenItem& item = items[static_cast<size_t>(i)];
        UiButton button;
        // index is the item's position in items, which is how a press on the button maps back to
        // its ScreenItem.
        button.index = i;
        button.label = item.label;
        button.sub = item.sub;
        button.style = item.style;
        button.enabled = item.enabled;
        button.sub_keep = item.sub_keep;
        button.state = item.state;
        m.place_buttons[item.place].push_back(button);
    }
    return m;
}

// Sets the confirm words and kind before switching screens, then rebuilds so the items match the
// new screen.
void Launcher::show_vulkan_problem()
{
    confirm_words = vulkan_message(vulkan_code);
    confirm_kind = confirm_vulkan;
    log_linef("%s", confirm_words.c_str());
    screen = screen_confirm;
    rebuild_items();
}

// This and the members below either do nothing or return empty, false or fixed results: no notes,
// no seen-file write, no missing game files, no hint and no own copy folder.
void Launcher::collect_main_game_notes() {}

void Launcher::expansion_notes(std::vector<std::string>& lines, own::Result* result)
{
    lines.clear();
    if (result)
        *result = own::Result{};
}

void Launcher::remember_notes_shown() {}

void Launcher::fit_notes(NotesLayout& layout) { layout = NotesLayout{}; }

void Launcher::run_nav_words(const char*) {}

void Launcher::open_game_page(int game)
{
    page_game = game;
    screen = screen_game;
    rebuild_items();
}

// operator[] inserts an empty version for an unseen key, so the returned reference can always be
// assigned.
std::string& Launcher::seen_version(const std::string& key) { return seen[key]; }

void Launcher::save_seen() {}

std::string Launcher::job_line() { return "Getting its game files"; }

bool Launcher::lacks_game_files(int) { return false; }

std::string Launcher::needs_hint() { return ""; }

std::string Launcher::own_copy_folder(int) { return ""; }

void Launcher::download_offer_text(std::string& text, int) { text.clear(); }

} // namespace sdlfe

