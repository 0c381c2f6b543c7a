// Stand-in bodies of the Launcher's game operations, so the window, the loop and the screens can
// be built and run before the operations land. Each operations owner deletes the bodies of its
// methods here as the real ones land in operations/. A stand-in does nothing, answers "nothing
// known", or (finish_work) takes the job's result in its plainest form.
#include <cstdio>

#include "common/log_line.h"
#include "launcher/launcher.h"

namespace sdlfe {

// ---- Status of the games ----

void Launcher::locate_game(int, int) {}
void Launcher::ask_status(int) {}
void Launcher::log_status(int) {}
bool Launcher::ask_later(int, int) { return false; }
void Launcher::collect_later_asks(bool) {}

bool Launcher::later_asks_pending() const
{
    for (const auto& ask : later_asks)
        if (ask)
            return true;
    return false;
}

void Launcher::locate_main_game() {}
void Launcher::locate_expansion() {}
void Launcher::note_expansion_lacks() {}
std::string Launcher::program_stamp(int) { return ""; }
bool Launcher::relocate_removed_copy(int) { return false; }
bool Launcher::is_set_up(int) { return false; }
bool Launcher::setup_driven(int, const std::string&) { return false; }
bool Launcher::files_setup_driven() { return false; }
std::string Launcher::install_folder(int) { return ""; }
std::string Launcher::installed_version(int) { return ""; }
std::string Launcher::games_folder(int) { return games_dir.folder; }
std::string Launcher::expansion_write_dir() { return ""; }
std::string Launcher::data_folder() { return options.write_dir; }
std::string Launcher::whats_new_folder() { return options.write_dir + "/whats-new"; }

// ---- Checks, catalog and usage counts ----

void Launcher::start_releases_check() {}
void Launcher::start_self_update_check() {}

void Launcher::take_self_update_verdict(upgrades::update::Verdict verdict)
{
    self_update_state = verdict.state;
    self_update_text = verdict.text;
}

void Launcher::save_release_notes(int, const std::vector<upgrades::update::ReleaseNote>&) {}
void Launcher::update_offline_message() {}
void Launcher::update_summary() {}
void Launcher::build_update_notes() {}
void Launcher::check_for_updates() {}
void Launcher::refetch_catalog(const std::string&) {}
void Launcher::send_pending_counts(bool) {}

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

void Launcher::finish_original_files(const own::Result& result)
{
    finish_served_job(job_original_files, result);
    if (result.cancelled)
        install_queue.clear();
    run_install_queue();
}

// ---- Game operations started by presses and flows ----

bool Launcher::get_original(int) { return false; }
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
void Launcher::check_game_again(int, int) {}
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
