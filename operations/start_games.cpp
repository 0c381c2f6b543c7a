// PLAY: the checks before a start (status, notes, Vulkan, the movies) and the starts themselves.
// A started game is recorded in its running-game slot, which watch_started_games polls; the
// launcher never stops a game. The main game and the expansion get a ready file to create at their
// first frame; the Ferrolance 1 Remake and the catalog games start quiet, without one.
#include <SDL3/SDL_error.h>
#include <SDL3/SDL_timer.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/log_line.h"
#include "common/process.h"
#include "common/process_properties.h"
#include "games/inside_appimage.h"
#include "installed/found_copy_texts.h"
#include "launcher/launcher.h"
#include "launcher/vulkan_check.h"
#include "operations/ready_file.h"
#include "operations/start_arguments.h"
#include "platform/child_process.h"
#include "platform/private_files.h"

namespace sdlfe {

namespace {

constexpr const char* main_game_name = "Ferrolance 3";
constexpr const char* expansion_name = "Jackal's Fen";

// The start's own process: created from its property set under the process-start lock, with the
// child's environment alive until then.
SDL_Process* start_with(ProcessProperties& properties, const std::string& update_text, GameWatch watch)
{
    // A zero property id returns null without starting anything, which the caller treats like a
    // failed start.
    if (properties.id() == 0)
        return nullptr;
    const ChildEnvironment environment = child_environment(properties.id(), update_text, watch);
    return start_process(properties.id());
}

} // namespace

// Returns a tag only for an in-range game whose program is not known (program_known false) and
// which has a non-empty installed version; every other case gives an empty string, which goes into
// the child's environment as the update text.
std::string Launcher::offered_update_for_start(int game)
{
    if (game < 0 || game >= game_slots || program_known[game] || installed_version(game).empty())
        return {};
    const upgrades::update::GameCheck& check = game_checks[game];
    // The check must have reached the offered verdict with a non-empty tag; only then is the tag
    // logged under QX_UPDATE_AVAILABLE and returned.
    if (check.verdict != upgrades::update::GameCheck::offered || check.release.tag.empty())
        return {};
    log_linef("%s=%s for its start", "QX_UPDATE_AVAILABLE", check.release.tag.c_str());
    return check.release.tag;
}

void Launcher::start_game(int which)
{
    // Any non-zero which means the expansion in slot 1; zero means the main game in slot 0.
    const bool expansion = which != 0;
    const int g = expansion ? 1 : 0;
    // A slot that already holds a process is left alone: no start, no status line, no rebuild.
    if (running[g].process)
        return;
    RunningGame slot;
    slot.name = expansion ? expansion_name : main_game_name;
    slot.started_ns = SDL_GetTicksNS();
    // The ready file is named from the start's tick count, and remove_ready_files is called on it
    // before the start, so a file already at that path cannot be taken as this start's signal.
    slot.ready_file = ready_file_path(slot.started_ns);
    remove_ready_files(slot.ready_file);

    StartPlaces places;
    places.program = game_program(g);
    places.setup_driven = setup_driven(g, "");
    places.main_found = main_install.found;
    places.main_folder = main_install.folder;
    places.expansion_folder = expansion_install.folder;
    places.expansion_write_dir = expansion_write_dir();
    places.write_dir = options.write_dir;
    places.main_args = options.start_args;
    places.passed_args = options.game_args;
    places.ready_file = slot.ready_file;
    // Both builders read the same places, but the main game's line uses main_args and ignores
    // passed_args, and the expansion's line does the reverse.
    const std::vector<std::string> line = expansion ? expansion_start_line(places) : main_game_start_line(places);
    // This text is only for the log and the status line; the process is built from the vector
    // itself.
    const std::string command = command_line_text(line);

    // An older main game reads its folder from fl3.cfg too; written even when the start then fails.
    if (!expansion && !places.setup_driven)
        (void)set_config_install(options.write_dir, main_install.folder);

    // The game log sits in the write folder the game was told to use. For example "/w" gives
    // "/w/fl3.log", and an empty folder leaves the bare relative name "fl3.log".
    const std::string game_write_dir = expansion ? places.expansion_write_dir : options.write_dir;
    slot.game_log = (std::filesystem::path(game_write_dir) / "fl3.log").generic_string();
    slot.started_file_time = std::filesystem::file_time_type::clock::now();
    // inside_appimage decides between GameWatch::watched and not_watched for the child's
    // environment below.
    slot.watched = games::inside_appimage(places.program);

    ProcessProperties properties(line, ChildInput::none, ChildOutput::none);
    SDL_Process* process =
        start_with(properties, offered_update_for_start(g), slot.watched ? GameWatch::watched : GameWatch::not_watched);
    if (process) {
        // allow_foreground's result only changes the wording of the log line.
        const bool foreground = allow_foreground(process);
        game_log_linef("started %s%s", command.c_str(), foreground ? " (it may take the foreground)" : "");
        status_line = "Starting " + slot.name + "...";
        status_good = true;
        slot.process = process;
        // The slot is stored only on success, so after a failure running[g].process stays null and
        // a later PLAY can try again.
        running[g] = std::move(slot);
    } else {
        status_line = slot.name + " did not start: " + SDL_GetError();
        status_good = false;
        game_log_linef("%s (%s)", status_line.c_str(), command.c_str());
    }
    // Items are rebuilt on both paths so that the menu shows the new status line.
    rebuild_items();
}

// These starts have no ready file to create, so the slot is marked as having seen its first frame
// at once. Any process already in running[game] is overwritten, so callers check the slot before
// they start.
void Launcher::record_quiet_game(int game, SDL_Process* process, const std::string& name)
{
    RunningGame slot;
    slot.process = process;
    slot.name = name;
    slot.first_frame_seen = true;
    slot.quiet = true;
    slot.started_ns = SDL_GetTicksNS();
    slot.started_file_time = std::filesystem::file_time_type::clock::now();
    running[game] = std::move(slot);
    (void)allow_foreground(process);
    status_line = name + " is running.";
    status_good = true;
}

void Launcher::start_remake_game()
{
    RemakePlaces places;
    places.program = fl1_game.program;
    // The remake drives its setup only when its status was answered with a setup above zero. In
    // that case its --with pairs replace the three named folders.
    places.drives_setup = answered[2] && status[2].setup > 0;
    if (places.drives_setup)
        places.with = with_arguments(2);
    places.expansion_folder = expansion_install.folder;
    places.main_folder = main_install.folder;
    places.fl1_game_folder = fl1_game.files_folder;
    places.passed_args = options.game_args;
    // The running check comes after the places are gathered, so for a running remake the call just
    // returns with nothing started.
    if (running[2].process)
        return;
    // Its output lands in the launcher's own log.
    ProcessProperties properties(remake_start_line(places), ChildInput::none, ChildOutput::inherited);
    SDL_Process* process = start_with(properties, offered_update_for_start(2), GameWatch::as_launcher);
    if (process) {
        log_line("Ferrolance 1 started");
        // A success records slot 2 as a quiet game. A failure only sets the status line. Unlike
        // the other starts, this method never calls rebuild_items.
        record_quiet_game(2, process, "Ferrolance 1");
        return;
    }
    status_line = std::string("Ferrolance 1 did not start: ") + SDL_GetError();
    status_good = false;
    log_linef("%s", status_line.c_str());
}

void Launcher::start_catalog_game(int game, bool forced)
{
    if (game < 0 || game >= game_slots)
        return;
    const std::string program = game_program(game);
    const upgrades::update::GameNames& names = upgrades::update::game_names(upgrades::update::as_game(game));
    const std::string name = names.name;
    // Nothing starts without a program or while a job is set in work.
    if (program.empty() || work)
        return;
    if (!forced) {
        // Unless forced, an unanswered game is asked again with press 150 plus its slot.
        // collect_later_asks then activates that press if an answer comes, or opens the setup
        // files if none does.
        if (!answered[game]) {
            check_game_again(game, 150 + game);
            return;
        }
        // From slot 2 up, a game whose status asks for a setup but whose files are not in use gets
        // its setup files opened instead of a start.
        if (game >= 2 && status[game].setup >= 1 && !is_set_up(game)) {
            open_kit_files(game, true);
            return;
        }
    }
    if (running[game].process)
        return;

    // The log goes to the launcher's write folder, or to a private temp path when none is set, and
    // is named after the game's key. For example, key "ab" gives "ab-output.log".
    const std::string folder = !options.write_dir.empty() ? options.write_dir : private_temp_path("");
    const std::string log_path =
        (std::filesystem::path(folder) / (std::string(names.key) + "-output.log")).generic_string();
    // The log is made new each start, never through a link left in its place.
    std::error_code ignored;
    // A missing file is not an error here, so the error code is dropped.
    std::filesystem::remove(log_path, ignored);
    std::string error;
    const int fd = qxkit::create_new_file(log_path, error);
    // If the file cannot be made, the start still goes ahead with a null stream, and the failure
    // is only logged.
    SDL_IOStream* log_stream = fd >= 0 ? qxkit::stream_of_descriptor(fd) : nullptr;
    if (fd < 0)
        log_linef("%s: its output log %s could not be made (%s)", name.c_str(), log_path.c_str(), error.c_str());

    SDL_Process* process = nullptr;
    {
        // The braces end the property set before the stream is closed below.
        ProcessProperties properties(std::vector<std::string>{program}, ChildInput::none, ChildOutput::inherited);
        properties.send_output_to(log_stream);
        process = start_with(properties, offered_update_for_start(game), GameWatch::as_launcher);
    }
    // The child holds its own copy of the log by now.
    if (log_stream)
        SDL_CloseIO(log_stream);

    if (process) {
        // The temporary string built inside the ternary lives until the end of the full
        // expression, so its c_str() is still valid during the log call.
        log_linef("%s started%s", name.c_str(), log_stream ? (", its output to " + log_path).c_str() : "");
        record_quiet_game(game, process, name);
        if (log_stream)
            running[game].output_log = log_path;
    } else {
        status_line = name + " did not start: " + SDL_GetError();
        status_good = false;
        log_linef("%s", status_line.c_str());
    }
    rebuild_items();
}

void Launcher::play()
{
    if (main_install.found) {
        // The status is asked only when no ask is finished or pending and no failure text is
        // stored.
        if (!asked[0] && !later_asks[0] && status_text[0].empty())
            ask_status(0);
        if (setup_driven(0, main_install.folder)) {
            const games::StatusAnswer& answer = status[0];
            // notes_once is clamped to the range 0 to notes.size(). For example, notes_once 3 with
            // 2 notes shows both, and -1 shows none.
            const std::size_t once =
                std::min<std::size_t>(static_cast<std::size_t>(std::max(answer.notes_once, 0)), answer.notes.size());
            const std::vector<std::string> notes(answer.notes.begin(),
                                                 answer.notes.begin() + static_cast<std::ptrdiff_t>(once));
            log_linef("%s", found_copy_line_plain(main_install.folder, Expansion::no).c_str());
            for (const std::string& note : notes)
                log_linef("note: %s", note.c_str());
            notes_of_expansion = false;
            files_game = 0;
            // When show_notes_once returns true, PLAY stops here.
            if (show_notes_once(notes, options.fl3_notes, "fl3_notes"))
                return;
        }
    }
    // Vulkan is checked again only while an earlier check left a non-zero code; once a check
    // returns zero it is not repeated.
    if (vulkan_code != 0) {
        vulkan_code = vulkan_check();
        if (vulkan_code != 0) {
            show_vulkan_problem();
            return;
        }
    }
    if (!movies_asked && movies_pending()) {
        // Asked before the conversion is marked as offered, so a refused one comes again at the
        // next PLAY.
        if (!job_slot_free())
            return;
        movies_asked = true;
        // play is passed as the continuation, so PLAY runs again after the conversion with
        // movies_asked already true and does not ask twice.
        convert_movies([this] { play(); });
        return;
    }
    if (!game_program(0).empty()) {
        screen = screen_main;
        rebuild_items();
        // start_game would skip a running game anyway; this check also spares its status line.
        if (!running[0].process)
            start_game(0);
        return;
    }
    // No program to start here: the run ends with the choice to play, which the entry drops.
    choice.kind = LauncherChoice::play;
    choice.folder = main_install.folder;
    choice.window = nullptr;
    quit = true;
}

void Launcher::play_expansion()
{
    std::vector<std::string> lines;
    own::Result can;
    // expansion_notes fills both the note lines and can, and can.message is logged whether or not
    // the start is allowed.
    expansion_notes(lines, &can);
    log_linef("%s", can.message.c_str());
    for (const std::string& line : lines)
        log_linef("note: %s", line.c_str());
    if (can.ok) {
        files_game = 1;
        notes_of_expansion = true;
        // With no notes to show, the expansion starts at once. Otherwise the method returns with
        // notes_of_expansion still true and the game not started.
        if (!show_notes_once(lines, options.jf_notes, "jf_notes")) {
            notes_of_expansion = false;
            start_game(1);
        }
        return;
    }
    // A refusal puts can.message on the status line and returns to the main screen.
    status_line = can.message;
    status_good = false;
    screen = screen_main;
    rebuild_items();
}

} // namespace sdlfe
