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

void Launcher::finish_work()
{
    if (!work)
        return;
    own::Result result = work->take_result();
    work.reset();
    log_linef("%s%s%s", result.message.c_str(), result.detail.empty() ? "" : " | ", result.detail.c_str());
    status_line = result.message;
    for (const std::string& note : result.notes)
        status_line += " " + note;
    status_good = result.ok;
    screen = screen_main;
    rebuild_items();
}

void Launcher::log_download_plan(const std::string& title, const std::vector<StepPlan>& plan)
{
    job_meter = std::make_unique<StagedProgress>(title, plan);
    job_log = JobLog{};
}

// ---- Game operations started by presses and flows ----

void Launcher::install_or_update(int) {}
void Launcher::install_game_now(int) {}
void Launcher::next_queued_install() {}
void Launcher::check_needs(int, bool) {}
bool Launcher::get_original(int) { return false; }
void Launcher::show_game_files(int) {}
void Launcher::open_kit_files(int, bool) {}
void Launcher::find_copies_served(int) {}
void Launcher::search() {}
void Launcher::set_game_files_target() {}
void Launcher::show_found_copy() {}
void Launcher::picked(int, const std::string&) { rebuild_items(); }
void Launcher::look_at_copy(const std::string&) {}
void Launcher::kit_look(const std::string&) {}
void Launcher::add_from_disc(const std::string&) {}
void Launcher::kit_install() {}
void Launcher::served_work(int, const std::string&, const std::vector<std::string>&, int) {}
void Launcher::install_file_go() {}
void Launcher::offer_program_update(int, int) {}
void Launcher::check_game_again(int, int) {}
void Launcher::play() {}
void Launcher::play_expansion() {}
void Launcher::start_game(int) {}
void Launcher::start_catalog_game(int, bool) {}
void Launcher::start_remake_game() {}
void Launcher::remake_too_old() {}
void Launcher::unlink(int) {}
void Launcher::uninstall_go(bool) {}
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

void Launcher::build_update_all_list() {}
int Launcher::update_all_count() { return 0; }
std::string Launcher::update_all_entry_text(const UpdateAllEntry&) { return ""; }
void Launcher::plan_update_all() {}
void Launcher::step_update_all() {}

// ---- Started games ----

void Launcher::watch_started_games() {}
void Launcher::wait_for_watched_game(int) {}

} // namespace sdlfe
