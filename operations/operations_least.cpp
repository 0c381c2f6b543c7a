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

void Launcher::finish_work()
{
    if (!work)
        return;
    own::Result result = work->take_result();
    const int kind = work->kind;
    if (job_meter && result.ok) {
        if (!work->download_step.empty())
            job_meter->finish_step(work->download_step);
        if (!work->setup_step.empty())
            job_meter->finish_step(work->setup_step);
    }
    work.reset();
    log_linef("%s%s%s", result.message.c_str(), result.detail.empty() ? "" : " | ", result.detail.c_str());
    if (kind == job_original_files) {
        finish_original_files(result);
        return;
    }
    status_line = result.message;
    for (const std::string& note : result.notes)
        status_line += " " + note;
    status_good = result.ok;
    screen = screen_main;
    rebuild_items();
}

void Launcher::run_install_queue()
{
    while (!install_queue.empty() && !work) {
        const int game = install_queue.front();
        install_queue.erase(install_queue.begin());
        install_game_now(game);
    }
}

void Launcher::use_found_main_game(const std::string&, const std::string&, const std::string&)
{
    screen = screen_main;
    rebuild_items();
}

void Launcher::use_found_expansion(const std::string&, const std::string&)
{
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
