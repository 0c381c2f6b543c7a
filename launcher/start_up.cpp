// The run's start-up: every game located and its status asked on its own thread while the fonts
// load and the UI is set up, the checks started, the first screen chosen, and only then the
// window opened, so the first frame shows every game's answered state.
#include <cstdio>

#include "catalog/catalog_cache.h"
#include "common/config.h"
#include "common/log_line.h"
#include "common/settings.h"
#include "games/games_folder.h"
#include "launcher/assets_folder.h"
#include "launcher/fonts.h"
#include "launcher/launcher.h"
#include "launcher/vulkan_check.h"
#include "net/release_homes.h"
#include "operations/check_rules.h"
#include "platform/environment.h"
#include "selfupdate/version_records.h"

namespace sdlfe {

namespace {

// Converts nanosecond ticks to milliseconds. from must not be later than to, because the
// difference is unsigned.
double ms_between(std::uint64_t from_ns, std::uint64_t to_ns) { return static_cast<double>(to_ns - from_ns) / 1e6; }

// Gives the key that names each game's config entry "games_<key>".
const char* key_of(int game) { return upgrades::update::game_names(upgrades::update::as_game(game)).key; }

// The program path the entry found for a fixed game; empty for the catalog's other games.
const std::string* given_program(const LauncherOptions& options, int game)
{
    // Indices 0 to 5 are the games that have an entry path. nullptr tells start_up to judge from
    // program_paths instead.
    switch (game) {
    case 0:
        return &options.fl3_program;
    case 1:
        return &options.jf_program;
    case 2:
        return &options.fl1_program;
    case 3:
        return &options.fl1r_program;
    case 4:
        return &options.ewk_program;
    case 5:
        return &options.ewkrm_program;
    default:
        return nullptr;
    }
}

} // namespace

// Returns true only when a window and renderer are ready and the frame loop should run. It returns
// false after a screenshot run, or when no window could be made, with choice already set. The
// status threads are joined only after the fonts, the UI and the Vulkan check, so that work
// overlaps theirs.
bool Launcher::start_up()
{
    // run_start_ns also feeds the first-frame time that screenshot_run logs.
    const std::uint64_t t0 = run_start_ns = SDL_GetTicksNS();
    family_mode = true;
    // starting stays true until the fonts, the UI and the Vulkan check are done.
    starting = true;
    const int count = upgrades::update::game_count();

    // The configured folders are read only when there is a write folder; otherwise they keep their
    // defaults.
    if (!options.write_dir.empty())
        for (int i = 0; i < count; ++i)
            games_dir.configured[i] = read_config_key(options.write_dir, std::string("games_") + key_of(i));

    // The games folder starts as the default one and goes through move_games_folder with the
    // fl3.cfg in write_dir.
    games_dir.folder =
        games::move_games_folder(games::default_games_folder(options.hidden), options.write_dir + "/fl3.cfg");
    for (int i = 0; i < count; ++i)
        games_dir.family[i] =
            games::family_game_folder(upgrades::update::as_game(i), options.hidden, &games_dir.family_notes[i]);
    // Logs the parent of game 0's family folder: the part before its last slash, or the whole path
    // when it has none. Example: "/a/b/c" logs "/a/b".
    if (!games_dir.family[0].empty()) {
        const std::string& first = games_dir.family[0];
        const size_t slash = first.find_last_of('/');
        const std::string parent = slash == std::string::npos ? first : first.substr(0, slash);
        const std::string& note = games_dir.family_notes[0];
        log_linef("games: the family folder: %s%s", parent.c_str(), note.empty() ? "" : (" (" + note + ")").c_str());
    }

    for (int i = 0; i < count; ++i) {
        const std::string* given = given_program(options, i);
        // For games with an entry path, known means the entry gave one; for the others it means
        // program_paths already holds one.
        program_known[i] = given ? !given->empty() : !program_paths[i].empty();
        locate_game(i, 0);
    }

    // The fonts and the UI while the status threads run.
    const std::uint64_t before_fonts = SDL_GetTicksNS();
    const std::string assets = assets_folder();
    const FontPaths fonts = find_fonts(assets);
    if (!ui.set_up(assets, fonts.title, fonts.body))
        log_line("its screens cannot be set up (RmlUi)", LogTo::errors);
    ui.set_art_folder(catalog_folder(catalog_cache));

    const std::uint64_t before_vulkan = SDL_GetTicksNS();
    vulkan_code = vulkan_check();
    starting = false;

    // Threads that were never started are not joinable and are skipped, keeping their earlier
    // state.
    for (int i = 0; i < count; ++i) {
        if (!status_threads[i].joinable())
            continue;
        status_threads[i].join();
        status[i] = status_incoming.answers[i];
        answered[i] = status_incoming.answered[i];
        asked[i] = true;
        // status_text stays empty for an answered game; otherwise it is the thread's text, or "no
        // status" when that is empty.
        status_text[i] = answered[i] ? "" : (status_incoming.texts[i].empty() ? "no status" : status_incoming.texts[i]);
        log_status(i);
        // A program of another maker is not asked twice.
        if (i < 2 && !answered[i] && status_text[i] != "not asked: its program file carries no version of ours")
            ask_later(i);
    }

    locate_main_game();
    // after_main is taken here, so the logged search span ends before the expansion is located.
    const std::uint64_t after_main = SDL_GetTicksNS();
    locate_expansion();
    note_expansion_lacks();

    fl1_game.known = !options.fl1_program.empty();
    // game 2's path comes only from the entry, and it is asked again later.
    if (fl1_game.known) {
        fl1_game.program = options.fl1_program;
        log_linef("Ferrolance 1 at %s", fl1_game.program.c_str());
        ask_later(2);
    }

    // Runs that act by themselves take the asked-again answers in before the first frame.
    if (!options.shot_file.empty() || options.play_fl1 || options.play_jf || options.play || frame_limit > 0) {
        // Polls every 5 ms until every started later ask is ready. Runs that act without a user
        // then take those answers in before the first frame.
        while (later_asks_pending_unready())
            SDL_Delay(5);
        collect_later_asks(false);
    }

    // Stamps are made only for the programs given; an empty stamp is logged as "unknown".
    program_stamps[0] = !options.fl3_program.empty() ? program_stamp(0) : "";
    program_stamps[1] = !options.jf_program.empty() ? program_stamp(1) : "";
    program_stamps[2] = fl1_game.known ? program_stamp(2) : "";
    auto stamp = [](const std::string& text) { return text.empty() ? std::string("unknown") : text; };
    std::string programs = "programs: Ferrolance 3 " + stamp(program_stamps[0]);
    if (!options.jf_program.empty())
        programs += ", Jackal's Fen " + stamp(program_stamps[1]);
    if (fl1_game.known)
        programs += ", Ferrolance 1 " + stamp(program_stamps[2]);
    log_line(programs);

    start_releases_check();
    start_self_update_check();

    own::UpdateNote note;
    // A note is counted only when its target is this version; a note to another version is logged
    // and not sent.
    const bool had_note = own::read_update_note(options.write_dir, note);
    const std::string version = launcher_version_text();
    if (had_note) {
        if (note.to == version)
            count_notes.push_back({"self", note.from, note.to, note.from_first_home ? "github" : "mirror", "launcher"});
        else
            log_linef("counts: an update note to %s, but this is %s: not sent", note.to.c_str(), version.c_str());
    }
    std::string previous;
    // The version seen before decides the count: a first start counts as an install, and a higher
    // version with no note counts as an update by hand.
    const own::LauncherStart start =
        own::note_launcher_version(options.write_dir, options.launcher_seen_here, had_note, version, &previous);
    if (start == own::LauncherStart::first)
        count_notes.push_back({"install", "", version, "none", "launcher"});
    else if (start == own::LauncherStart::higher)
        count_notes.push_back({"update", previous, version, "none", "hand"});

    // Fetched now unless this is a check run or the setting is off; FL3_CATALOG_START=late forces
    // the fetch either way. Otherwise the next fetch is set one interval from now.
    if ((!check_run && setting(setting_index::catalog_at_start) != 0) ||
        qxkit::env::get_or_empty("FL3_CATALOG_START") == "late")
        refetch_catalog("the start");
    else
        next_catalog_fetch = SDL_GetTicks() + catalog_fetch_interval_ms();
    // A running fetch may still bring the counts address.
    send_pending_counts(!catalog_fetch.running);

    log_linef("art %.0f ms, font %.0f ms, the statuses and the install search %.0f ms", ms_between(t0, before_fonts),
              ms_between(before_fonts, before_vulkan), ms_between(before_vulkan, after_main));

    // No sound during a screenshot run, or when the options turn it off.
    sounds.enabled = options.shot_file.empty() && options.sound;
    collect_main_game_notes();

    // The screenshot run returns false, so no window opens and no frame loop runs.
    if (!options.shot_file.empty()) {
        screenshot_run();
        return false;
    }

    // Notes come first only when the main game was found, no install was asked, there are notes
    // and no install was offered.
    if (main_install.found && options.install.empty() && !notes_lines.empty() && !main_install.offered) {
        screen = screen_notes;
        remember_notes_shown();
    }
    // The Vulkan confirm replaces whatever screen was chosen above.
    if (vulkan_code != 0) {
        confirm_words = vulkan_message(vulkan_code);
        confirm_kind = confirm_vulkan;
        log_linef("%s", confirm_words.c_str());
        screen = screen_confirm;
        rebuild_items();
    }
    rebuild_items();

    SDL_WindowFlags flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY;
    if (options.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN;
    window = SDL_CreateWindow("Ironmark", options.window_width, options.window_height, flags);
    if (window)
        renderer = SDL_CreateRenderer(window, nullptr);
    // Without a window the choice is to play the found main game straight away, or nothing when
    // none was found.
    if (!window || !renderer || !ui.attach(renderer)) {
        log_line(std::string("no window (") + SDL_GetError() + "): straight to the game", LogTo::errors);
        choice.kind = main_install.found ? LauncherChoice::play : LauncherChoice::nothing;
        choice.folder = main_install.found ? main_install.folder : "";
        choice.window = nullptr;
        return false;
    }
    event_watch_added = SDL_AddEventWatch(&Launcher::event_watch, this);

    // FL3_LAUNCHER_NOVSYNC wins over the setting. FL3_LAUNCHER_UNPACED turns vsync back off but
    // leaves vsync_on true.
    if (qxkit::env::get("FL3_LAUNCHER_NOVSYNC")) {
        vsync_on = false;
    } else if (setting(setting_index::vsync) != 0) {
        vsync_on = SDL_SetRenderVSync(renderer, 1);
        if (vsync_on && qxkit::env::get("FL3_LAUNCHER_UNPACED"))
            SDL_SetRenderVSync(renderer, 0);
    } else {
        vsync_on = false;
    }
    SDL_InitSubSystem(SDL_INIT_GAMEPAD);

    // Runs after the window is up, so the activations it makes act on a ready launcher.
    run_start_options();
    return true;
}

// True while any started later ask has no answer yet; empty slots are ignored.
bool Launcher::later_asks_pending_unready() const
{
    for (const auto& ask : later_asks)
        if (ask && !ask->ready.load())
            return true;
    return false;
}

// Acts on the command-line flags and the environment in a fixed order. Later steps test the screen
// and state left by earlier ones, so the order matters.
void Launcher::run_start_options()
{
    if (options.play) {
        auto_ok = true;
        activate(1);
    }
    // FL3_LAUNCHER_NAV_LATE holds the navigation words back. run_nav_words gets nullptr when
    // FL3_LAUNCHER_NAV is unset.
    if (!qxkit::env::get("FL3_LAUNCHER_NAV_LATE")) {
        const auto nav = qxkit::env::get("FL3_LAUNCHER_NAV");
        run_nav_words(nav ? nav->c_str() : nullptr);
    }
    const std::string files = qxkit::env::get_or_empty("FL3_LAUNCHER_FILES");
    if (files == "jf")
        show_game_files(1);
    else if (files == "fl1")
        show_game_files(2);
    if (auto move_to = qxkit::env::get("FL3_LAUNCHER_MOVE_TO")) {
        own_files_screen = true;
        picked(pick_data_target, *move_to);
        // MOVE is pressed only when the pick led to the move-data confirm.
        if (screen == screen_confirm && confirm_kind == confirm_move_data)
            activate(43); // MOVE
    }
    if (auto add = qxkit::env::get("FL3_LAUNCHER_ADD"))
        add_from_disc(*add);

    const auto pick = qxkit::env::get("FL3_LAUNCHER_PICK");
    bool expansion_pressed = false;
    // With a pick and a single-game start of the expansion that has no install yet, the
    // expansion's button is pressed to play and close after. expansion_pressed stops the play_jf
    // branch below from pressing it again.
    if (pick && options.play_jf && !options.jf_program.empty() && expansion_install.folder.empty()) {
        auto_play = true;
        close_after_game = true;
        activate(2);
        expansion_pressed = true;
    }
    if (pick) {
        // The copy is looked at only when the find screen shows or no main install exists. It
        // plays after installing unless FL3_LAUNCHER_NO_PLAY is set.
        if (screen == screen_find || !main_install.found) {
            auto_install = true;
            auto_ok = true;
            if (!qxkit::env::get("FL3_LAUNCHER_NO_PLAY"))
                auto_play = true;
            look_at_copy(*pick);
        }
        if (options.play_fl1 && answered[2] && status[2].setup > 0 && !is_set_up(2))
            auto_install = true;
    }
    if (options.play_fl1) {
        activate(4);
        if (pick && screen == screen_find && kit_files.game == 2)
            kit_look(*pick);
        // While a picker is wanted or work runs, the launcher closes once idle. Otherwise it quits
        // now, unless later asks are pending, in which case it also closes once idle.
        if (picker.wanted || work) {
            close_when_idle = true;
            quit = false;
        } else {
            quit = !later_asks_pending();
            close_when_idle = !quit;
        }
    }
    if (options.play_jf && !expansion_pressed) {
        if (!expansion_install.folder.empty()) {
            auto_ok = true;
            close_after_game = true;
            activate(2);
            // If activate(2) started no process for game 1, there is nothing to wait for, so the
            // launcher quits.
            if (!running[1].process)
                quit = true;
        } else if (!expansion_install.offered.empty() && qxkit::env::get("FL3_LAUNCHER_GO")) {
            auto_play = true;
            close_after_game = true;
            activate(2);
        } else {
            // The expansion's single-game start has nothing to start.
            quit = true;
        }
    }
}

} // namespace sdlfe
