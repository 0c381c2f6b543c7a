// Stand-in bodies of the Launcher's game operations, so the window, the loop and the screens can
// be built and run before the operations land. Each operations owner deletes the bodies of its
// methods here as the real ones land in operations/. A stand-in does nothing, answers "nothing
// known", or (finish_work) takes the job's result in its plainest form.
#include <cstdio>

#include "common/log_line.h"
#include "launcher/launcher.h"

namespace sdlfe {

// ---- Status of the games ----

std::string Launcher::data_folder() { return options.write_dir; }

// ---- Jobs and their results ----

// The handling of the job kinds that other operations own: the plainest form (the message as the
// status line, back to the main screen) until each lands.
void Launcher::finish_served_job(int, const own::Result& result)
{
    status_line = result.message;
    for (const std::string& note : result.notes)
        status_line += " " + note;
    status_good = result.ok;
    screen = screen_main;
    rebuild_items();
}

void Launcher::finish_data_move(const own::Result& result) { finish_served_job(job_move_data, result); }
void Launcher::finish_old_copy_removal(const own::Result& result) { finish_served_job(job_remove_old_copy, result); }

void Launcher::finish_self_update(const own::Result& result)
{
    status_line = result.message;
    status_good = result.ok || result.cancelled;
    if (update_all.mode == 2 && update_all.running_entry >= 0) {
        end_update_all_entry(result.ok, result.cancelled, result.message);
        return;
    }
    screen = screen_update;
    rebuild_items();
}

void Launcher::finish_kit_job(int kind, const own::Result& result) { finish_served_job(kind, result); }

// ---- Game operations started by presses and flows ----

void Launcher::show_game_files(int) {}
void Launcher::open_kit_files(int, bool) {}
void Launcher::find_copies_served(int) {}
void Launcher::search() {}
void Launcher::set_game_files_target() {}
void Launcher::show_found_copy() {}
void Launcher::look_at_copy(const std::string&) {}
void Launcher::kit_look(const std::string&) {}
void Launcher::add_from_disc(const std::string&) {}
void Launcher::kit_install() {}
void Launcher::served_work(int, const std::string&, const std::vector<std::string>&, int) {}
void Launcher::offer_program_update(int, int) {}
void Launcher::play() {}
void Launcher::play_expansion() {}
void Launcher::start_game(int) {}
void Launcher::start_catalog_game(int, bool) {}
void Launcher::start_remake_game() {}
void Launcher::remake_too_old() {}
void Launcher::confirm_move(const std::string&) {}
void Launcher::start_move() {}

own::Job Launcher::old_copy_removal_job(const std::string&, const std::string&, const std::string&,
                                        const std::vector<std::string>&)
{
    return [](const own::ProgressCallback&) { return own::Result{}; };
}

own::Job Launcher::self_update_job(const upgrades::update::Release&, const std::string&, std::shared_ptr<std::string>,
                                   std::shared_ptr<bool>, Work*)
{
    return [](const own::ProgressCallback&) { return own::Result{}; };
}

// ---- Started games ----

void Launcher::watch_started_games() {}
void Launcher::wait_for_watched_game(int) {}

} // namespace sdlfe
