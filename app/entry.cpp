/*
 * Runs the launcher from process start to exit, in an order each step depends on. It sets the
 * environment that children inherit, parses the command line and starts SDL video. It then settles
 * the write folder, opens the log (by redirect or by tee), runs the start-up chores and installs
 * the crash handlers. Next come the configuration and the game programs' arguments, and finally
 * run_launcher. On the way out it either shuts SDL down normally or ends the process at once when
 * a detached thread is still busy.
 */
#include "app/entry.h"

#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_init.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/crash_reports.h"
#include "app/log_file.h"
#include "app/log_tee.h"
#include "app/program_paths.h"
#include "app/startup_config.h"
#include "app/write_folder.h"
#include "common/code_pages.h"
#include "common/detached.h"
#include "common/hands_off.h"
#include "common/log_line.h"
#include "common/old_names.h"
#include "common/portable_mode.h"
#include "common/version.h"
#include "kit/folder_paths.h"
#include "launcher/run_launcher.h"
#include "platform/environment.h"
#include "selfupdate/install_scope.h"
#include "selfupdate/startup_cleanup.h"
#include "selfupdate/taskbar_pins.h"

namespace fs = std::filesystem;

namespace sdlfe {

namespace {

// Names both the log file "fl3launcher.log" and the crash handlers' lines; the crash box's log
// path below is built to match.
const char* const program_name = "fl3launcher";

void fill_game_programs(LauncherOptions& options)
{
    options.program_folder = program_folder();
    options.fl3_program = game_program("FL3_GAME_BIN", "fl3");
    options.jf_program = game_program("FL3_JF_BIN", "fl3jf");
    options.fl1_program = game_program("FL3_FL1_BIN", "fl1");
    options.fl1r_program = game_program("FL3_FL1R_BIN", "fl1r");
    options.ewk_program = game_program("FL3_EWK_BIN", "ewk");
    options.ewkrm_program = game_program("FL3_EWKRM_BIN", "ewkrm");
    // The jf write folder is replaced only when the variable is set; otherwise whatever the
    // options already held stays.
    if (std::optional<std::string> jf_write_dir = qxkit::env::get("FL3_JF_WRITE_DIR"))
        options.jf_write_dir = *jf_write_dir;
}

// The start-up chores that run once the log is in place.
void run_startup_chores(const LauncherOptions& options)
{
    fix_old_names(options.write_dir);
    own::clean_update_leftovers();
    // Taskbar pins are repointed only when an install scope is found and the running program's
    // path is known.
    if (own::setup_install_scope() != nullptr) {
        std::string program = qxkit::own_program_path();
        if (!program.empty())
            (void)own::repoint_taskbar_pins(own::taskbar_pins_folder(), program);
    }
}

void log_start(const LauncherOptions& options, const CommandLine& line, bool update_was_offered)
{
    std::printf("fl3launcher (Ferrolance 3 rebuild) %s, write dir %s\n", launcher_version, options.write_dir.c_str());
    const PortableMode& portable = portable_mode();
    if (portable.active)
        log_linef("portable: its own files in %s, the games in %s", portable.user_data.c_str(),
                  portable_games_folder().c_str());
    else if (portable.requested)
        log_line(portable_report(portable, "the launcher", options.write_dir));
    if (line.after_update)
        log_linef("update: now %s, opened again by its Setup", launcher_version);
    if (update_was_offered)
        log_linef("%s from whatever started it not passed on", "QX_UPDATE_AVAILABLE");
    std::string warning = process_code_page_warning();
    if (!warning.empty())
        log_line(warning);
}

} // namespace

int launcher_main(int argc, char** argv)
{
    if (crash_box_mode(argc, argv))
        return 0;

    // Every child started through SDL inherits SDL's copy of the environment: it gets this
    // launcher's version, and never an update offer meant for the launcher itself.
    (void)qxkit::env::set("QX_LAUNCHER", launcher_version);
    // Read before the unset below, so that log_start can still report that an offer arrived.
    const bool update_was_offered = qxkit::env::get("QX_UPDATE_AVAILABLE").has_value();
    (void)qxkit::env::unset("QX_UPDATE_AVAILABLE");

    LauncherOptions options;
    const CommandLine line =
        parse_command_line(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), options);
    if (line.end == CommandLine::End::version) {
        std::printf("fl3launcher (Ferrolance 3 rebuild) %s\n", launcher_version);
        return 0;
    }
    if (line.end == CommandLine::End::usage) {
        std::fputs(usage_text, stderr);
        return 2;
    }
    // The hint is set before SDL_Init below, so SDL starts already knowing about it.
    if (line.hands_off)
        set_hands_off();
    if (hands_off())
        SDL_SetHint("SDL_MAC_BACKGROUND_APP", "1");

    if (!SDL_Init(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "fl3launcher: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    set_portable_mode(detect_portable_mode(program_folder()));

    // "--write-dir" given last carries the empty text, so it counts as not given and the folder is
    // chosen instead.
    options.write_dir_given = !options.write_dir.empty();
    bool pass_write_dir = false;
    // When no folder was given, choose_write_folder fills write_dir and reports through
    // pass_write_dir whether started programs must be told it. Its failure ends the run with 1,
    // after SDL is shut down.
    if (!options.write_dir_given && !choose_write_folder(options.write_dir, !hands_off(), &pass_write_dir)) {
        SDL_Quit();
        return 1;
    }
    // Trimmed before any path is built from it, so "dir/" yields "dir/fl3launcher.log" and the
    // folder test of launcher_seen_in sees one form.
    options.write_dir = without_trailing_slashes(options.write_dir);
    options.launcher_seen_here = launcher_seen_in(options.write_dir);
    std::error_code ignored;
    if (!options.write_dir.empty())
        fs::create_directories(options.write_dir, ignored);

    LogTee tee;
    // log_to_file answers false when a console is attached, so only then, or when the file cannot
    // be opened, does the tee take over. Screenshot runs and an empty folder keep no log at all.
    if (!line.screenshot && !log_to_file(options.write_dir, program_name) && !options.write_dir.empty())
        (void)tee.start(options.write_dir, program_name);

    // The chores run after the log is set up, so whatever they print lands in it.
    run_startup_chores(options);
    log_start(options, line, update_was_offered);

    // Nobody may be there to close a crash box in a hidden or hands-off run.
    if (!line.screenshot && !options.write_dir.empty())
        install_crash_handlers(program_name, options.write_dir + "/fl3launcher.log", !hands_off());

    // Asked only for a chosen folder and when FL3_USUAL_FOLDER is unset; its answer is not used
    // here.
    if (!options.write_dir_given && !qxkit::env::get("FL3_USUAL_FOLDER"))
        (void)usual_folder("Jackal's Fen");

    read_startup_config(options.write_dir, options);
    // Set after the configuration is read, so the configuration can never turn full screen on.
    options.fullscreen = false;
    fill_game_programs(options);
    if (options.fl3_program.empty())
        std::printf("fl3launcher: no fl3 beside this program: FERROLANCE 3 cannot start\n");

    // Built only after the configuration is read, so options it set are passed on too. start_args
    // then get "--write-dir" first, followed by the same game arguments.
    options.game_args = game_arguments(options, line.windowed);
    if (options.write_dir_given || pass_write_dir) {
        options.start_args.push_back("--write-dir");
        options.start_args.push_back(options.write_dir);
    }
    options.start_args.insert(options.start_args.end(), options.game_args.begin(), options.game_args.end());

    (void)run_launcher(options);

    // A status still asked on a detached thread would meet SDL's shut-down and the static
    // destruction: the closing flag stops its program soon; when it does not, the process ends
    // here, with its output flushed.
    if (!detached_gone_within(detached_wait_ms)) {
        // std::_Exit flushes no stdio buffers and runs no destructors, so output is flushed by
        // hand. The tee is stopped first so its threads copy what is pending into the log.
        std::fflush(stdout);
        std::fflush(stderr);
        tee.stop();
        std::_Exit(0);
    }
    // SDL is shut down while the tee still runs, so anything printed during the shut-down still
    // reaches the log.
    SDL_Quit();
    tee.stop();
    return 0;
}

} // namespace sdlfe
