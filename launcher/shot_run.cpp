// The screenshot run: no window and no frame loop; one chosen screen is drawn by the software
// renderer into a picture of the asked size and written as a BMP file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "catalog/run_games.h"
#include "common/hands_off.h"
#include "common/log_line.h"
#include "common/version.h"
#include "launcher/design_size.h"
#include "launcher/launcher.h"
#include "launcher/vulkan_check.h"
#include "net/release_homes.h"
#include "platform/environment.h"

namespace sdlfe {

namespace {

// The status lines that show_named_screen sets for the "pick", "disc" and "jfdisc" names, so a
// screenshot of those screens carries the text a real run would show in that state.
constexpr const char* pick_status = "Not found on this computer or in a disc drive. Pick it: a disc image, a download, "
                                    "or Ferro3.exe.";
constexpr const char* disc_status =
    "No disc in a drive. Pick its image (.cue .iso), a download (.zip) or any file of the disc.";

// The picture's size: FL3_LAUNCHER_SHOT_SIZE as WxH, each kept within 64 to 8192.
void shot_size(int& width, int& height)
{
    // The design size is the starting point, so an unset or unreadable variable gives a picture of
    // the design size.
    width = design_width;
    height = design_height;
    if (auto size = qxkit::env::get("FL3_LAUNCHER_SHOT_SIZE")) {
        int w = 0;
        int h = 0;
        // The pair replaces the design size only when both numbers are read, so "1280x" keeps both
        // design values; "1920x1080" gives 1920 by 1080.
        if (std::sscanf(size->c_str(), "%dx%d", &w, &h) == 2) {
            width = w;
            height = h;
        }
    }
    // The clamp also catches zero or negative numbers that sscanf accepted: "20x99999" gives 64 by
    // 8192.
    width = std::clamp(width, 64, 8192);
    height = std::clamp(height, 64, 8192);
}

// A page of a game named by its key: "game:" + key, with ":uninstall" or ":notes" after it.
bool open_named_page(Launcher& launcher, const std::string& name)
{
    // Drops the five bytes of "game:", which the caller has already matched with rfind at 0.
    // Example: "game:abc:notes" leaves the key "abc" and the extra word "notes".
    std::string rest = name.substr(5);
    std::string extra;
    const size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        extra = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
    }
    upgrades::update::Game game{};
    // An unknown key returns before anything changes, so the screen stays as it was; the caller
    // ignores the result.
    if (!upgrades::update::find_game(rest, &game))
        return false;
    launcher.open_game_page(static_cast<int>(game));
    // An extra word other than these two leaves the page as it was opened.
    if (extra == "uninstall")
        launcher.uninstall_confirm = true;
    else if (extra == "notes")
        launcher.page_tab = true;
    return true;
}

} // namespace

// Draws one screen into a surface and saves it as a BMP, with no window. The environment variables
// read here can override the status, the words and the list scroll.
void Launcher::screenshot_run()
{
    const std::string name = options.first_screen;
    // The Vulkan confirm takes over only when no screen or "main" was asked. show_named_screen
    // matches neither name, so the confirm stays, while any other name can still be drawn on a
    // machine whose check failed.
    if (vulkan_code != 0 && (name.empty() || name == "main")) {
        confirm_words = vulkan_message(vulkan_code);
        confirm_kind = confirm_vulkan;
        log_linef("%s", confirm_words.c_str());
        screen = screen_confirm;
        rebuild_items();
    }
    show_named_screen(name);

    // Read after the screen is chosen, so it replaces any status that show_named_screen set;
    // status_good false marks it as not good.
    const auto shot_status = qxkit::env::get("FL3_LAUNCHER_SHOT_STATUS");
    if (shot_status) {
        status_line = *shot_status;
        status_good = false;
    }
    // Must follow show_named_screen, because the words go to confirm_words only when the settled
    // screen is the confirm screen and to shot_words otherwise.
    if (auto words = qxkit::env::get("FL3_LAUNCHER_SHOT_WORDS")) {
        if (screen == screen_confirm)
            confirm_words = *words;
        else
            shot_words = *words;
    }
    // The items are rebuilt after the overrides so that they carry the new status and words.
    rebuild_items();
    // With a status override no item is hovered (-1); otherwise the first one is. An empty list
    // leaves hover as it was.
    if (!items.empty())
        hover = shot_status ? -1 : 0;

    const std::uint64_t draw_start = SDL_GetTicksNS();
    int width = 0;
    int height = 0;
    shot_size(width, height);
    // The software renderer draws straight into this surface, so SDL_SaveBMP below writes what was
    // drawn.
    SDL_Surface* surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_XRGB8888);
    if (surface)
        renderer = SDL_CreateSoftwareRenderer(surface);
    // A failure is only logged. Without a renderer nothing is drawn, without a surface no file is
    // written, and if only the UI attach fails the drawing still runs.
    if (!surface || !renderer || !ui.attach(renderer))
        log_line("its screens cannot be drawn", LogTo::errors);
    if (renderer) {
        // Two passes: the list scroll from FL3_LAUNCHER_LIST_Y is set between them and is applied
        // in the second. strtod gives 0 for text that is not a number.
        draw();
        ui.render();
        if (auto list_y = qxkit::env::get("FL3_LAUNCHER_LIST_Y"))
            ui.set_list_scroll(static_cast<float>(std::strtod(list_y->c_str(), nullptr)));
        draw();
        ui.render();
        SDL_RenderPresent(renderer);
    }
    // The bounds check covers hover being -1 or left over from before the items were rebuilt.
    if (hover >= 0 && hover < static_cast<int>(items.size())) {
        const ScreenItem& item = items[static_cast<size_t>(hover)];
        log_linef("hover %s:%s", item.shown_label().c_str(), item.enabled ? " edge" : "");
    }
    const std::uint64_t now = SDL_GetTicksNS();
    // Two spans are logged: from run_start_ns, set at the top of start_up, and from draw_start,
    // taken just before the surface was made.
    log_linef("first frame drawn %.0f ms after the start (its draw %.1f ms)",
              static_cast<double>(now - run_start_ns) / 1e6, static_cast<double>(now - draw_start) / 1e6);
    if (surface)
        (void)SDL_SaveBMP(surface, options.shot_file.c_str());
    // The renderer is released before the surface it draws into is destroyed.
    release_renderer();
    if (surface)
        SDL_DestroySurface(surface);
    // Any sample Work made for the "work" screen is dropped and the choice is reset, so the run
    // ends with nothing to launch.
    work.reset();
    choice = LauncherChoice{};
}

// Puts the launcher into the state that a screen name asks for, often filling fields with fixed
// sample text so the screen has content. A name that matches none of the branches changes nothing.
void Launcher::show_named_screen(const std::string& name)
{
    if (name == "pick" || name == "setup") {
        screen = screen_find;
        if (name == "pick")
            status_line = pick_status;
    } else if (name == "files") {
        screen = screen_find;
        own_files_screen = true;
    } else if (name == "notes" || name == "disc") {
        screen = screen_notes;
        if (name == "disc")
            status_line = disc_status;
    } else if (name == "jfnotes" || name == "jfdisc") {
        // files_game 1 selects the second game before expansion_notes fills notes_lines; each line
        // is also logged.
        files_game = 1;
        expansion_notes(notes_lines, nullptr);
        for (const std::string& line : notes_lines)
            log_linef("note: %s", line.c_str());
        screen = screen_notes;
        if (name == "jfdisc")
            status_line = disc_status;
    } else if (name == "data") {
        screen = screen_data;
    } else if (name == "found") {
        screen = screen_confirm;
        confirm_kind = confirm_found_copy;
        found_name = "Ferrolance 3";
        found_line = "Click to pick other files";
        found_description = "An installed copy of Ferrolance 3 version 1.2.";
        set_game_files_target();
        // An empty FL3_LAUNCHER_FILES_TO counts as unset.
        if (auto to = qxkit::env::get("FL3_LAUNCHER_FILES_TO"); to && !to->empty())
            picked(pick_game_folder, *to);
    } else if (name == "place") {
        screen = screen_confirm;
        confirm_kind = confirm_where_to;
        where_to.game = 0;
        where_to.folder = games_folder(0);
        // A tag is written only when none is known, so the place screen has a version to name.
        if (game_checks[0].release.tag.empty())
            game_checks[0].release.tag = "v1.3.1";
        if (auto to = qxkit::env::get("FL3_LAUNCHER_INSTALL_TO"); to && !to->empty())
            picked(pick_game_folder, *to);
    } else if (name == "nomusic") {
        files_game = 1;
        screen = screen_confirm;
        confirm_kind = confirm_no_music;
        confirm_words = "That disc image has no CD audio tracks, so there is no music in it. The game plays fine "
                        "without its music.";
    } else if (name == "update") {
        // A screenshot run is a check run: it asks a release home only at a test address or when
        // told to check live. A run that asked nobody has no verdict to take.
        if (qxkit::env::get("FL3_UPDATE_API") || live_check()) {
            // The verdict is taken in whether or not it offers an update; the update screen opens
            // only when it does.
            const upgrades::update::Verdict verdict =
                check_launcher_update(launcher_version, upgrades::update::homes());
            const bool offered = verdict.state == upgrades::update::Verdict::update_offered;
            take_self_update_verdict(verdict);
            if (offered)
                open_update_screen();
        }
    } else if (name == "updatebox") {
        // open_when_checked lets the update box open once the check started here has finished.
        update_all.open_when_checked = true;
        check_for_updates();
    } else if (name.rfind("game:", 0) == 0) {
        (void)open_named_page(*this, name);
    } else if (name == "ewkfiles") {
        open_kit_files(static_cast<int>(upgrades::update::Game::ewk), false);
    } else if (name == "copies" || name == "jfcopies") {
        // "copies" shows game 0 and "jfcopies" shows game 1.
        files_game = name == "copies" ? 0 : 1;
        own_files_screen = true;
        find_copies_served(files_game);
        screen = screen_copies;
    } else if (name == "work") {
        // A sample Work with a fixed stage, detail and a 0.62 fraction; screenshot_run drops it
        // with work.reset() after saving.
        work = std::make_unique<Work>();
        work->title = "INSTALLING FERROLANCE 3";
        work->progress.stage = "Copying the movies";
        work->progress.fraction = 0.62;
        work->progress.detail = "VIDEO\\C1M3.AVI";
        screen = screen_work;
    } else if (name == "needs") {
        screen = screen_confirm;
        confirm_kind = confirm_needs;
        needs_state.game = 2;
        confirm_words = "Ferrolance 1 Remake needs Ferrolance 3 and Jackal's Fen. Install all three? Up to 1.4 GB.";
    }
}

} // namespace sdlfe
