// Taking a found copy of the main game or the expansion into use: its folder recorded in fl3.cfg,
// the launcher's own earlier game-files folder removed once nothing uses it, then the notes, the
// main screen or the game itself.
#include <utility>

#include "common/config.h"
#include "common/log_line.h"
#include "launcher/launcher.h"
#include "operations/earlier_copy.h"
#include "operations/picked_paths.h"

namespace sdlfe {

// A kit's answer names the folder; a line break in it would add a line to fl3.cfg.
bool Launcher::refuse_line_break(const std::string& folder)
{
    // A folder without a line break returns false and changes nothing. Otherwise the status shows
    // the refusal, and the caller must stop.
    if (!holds_line_break(folder))
        return false;
    status_line = line_break_refusal;
    status_good = false;
    log_linef("refused a found folder that holds a line break");
    rebuild_items();
    return true;
}

void Launcher::use_found_main_game(const std::string& folder, const std::string& version, const std::string& line)
{
    if (refuse_line_break(folder))
        return;
    // The earlier folder is read before main_install is replaced, so that remove_earlier_copy can
    // compare the old folder with the new one.
    const std::string old = main_install.found ? main_install.folder : std::string();
    main_install = MainInstall{true, folder, version, line, false};
    (void)set_config_install(options.write_dir, folder);
    status_line = line;
    status_good = true;
    // With no write folder there is no launcher-made "install" folder to look at.
    if (!options.write_dir.empty()) {
        const std::string made = options.write_dir + "/install";
        if (remove_earlier_copy(made, old, folder))
            log_linef("the earlier copy in %s is no longer used: removed", made.c_str());
    }
    collect_main_game_notes();
    // Screens in order of precedence: a waiting install queue or the own-files screen goes to
    // main. With play asked and no notes, the game starts at once; with no notes otherwise, main.
    // When there are notes, they come first, and with play asked they lead on to starting.
    if (!install_queue.empty()) {
        screen = screen_main;
    } else if (own_files_screen) {
        own_files_screen = false;
        screen = screen_main;
    } else if (options.play && notes_lines.empty()) {
        play();
        return;
    } else if (notes_lines.empty()) {
        screen = screen_main;
    } else {
        notes_then_start = options.play;
        status_line.clear();
        remember_notes_shown();
        screen = screen_notes;
        rebuild_items();
        if (std::exchange(auto_ok, false))
            activate(32);
    }
    // Main is rebuilt only here, because the notes branch has already rebuilt its items.
    if (screen == screen_main)
        rebuild_items();
    // auto_play is consumed only when play was not asked, and then activates item 1.
    if (!options.play && std::exchange(auto_play, false))
        activate(1);
}

void Launcher::use_found_expansion(const std::string& folder, const std::string& line)
{
    if (refuse_line_break(folder))
        return;
    const std::string old = expansion_install.folder;
    expansion_install.folder = folder;
    options.jf_install = folder;
    expansion_install.offered.clear();
    (void)set_config_value(options.write_dir, options.play_jf ? "install" : "jf_install", folder);
    status_line = line;
    status_good = true;
    const std::string write = expansion_write_dir();
    if (!write.empty()) {
        const std::string made = write + "/install";
        if (remove_earlier_copy(made, old, folder))
            log_linef("the earlier Jackal's Fen copy in %s is no longer used: removed", made.c_str());
    }
    note_expansion_lacks();
    // With play_jf the launcher ends with a play choice for this folder instead of showing the
    // main screen.
    if (options.play_jf) {
        log_linef("Jackal's Fen at %s: on into the game", folder.c_str());
        choice.kind = LauncherChoice::play;
        choice.folder = folder;
        quit = true;
        return;
    }
    own_files_screen = false;
    screen = screen_main;
    rebuild_items();
    if (std::exchange(auto_play, false))
        activate(2);
}

} // namespace sdlfe
