// The common handling of a finished job: its result taken, its thread joined, the job meter's steps
// closed, the Work dropped, then the kind's own handling. Each kind's handling is a method of its
// own (finish_install, finish_uninstall ...), so the operation that starts a kind of job also
// owns what happens when it ends.
#include <utility>

#include "common/log_line.h"
#include "launcher/launcher.h"

namespace sdlfe {

void Launcher::finish_work()
{
    if (!work)
        return;
    // take_result copies the result under the Work's mutex and joins the ended thread.
    const own::Result result = work->take_result();
    const int kind = work->kind;
    if (job_meter && result.ok) {
        if (!work->download_step.empty())
            job_meter->finish_step(work->download_step);
        if (!work->setup_step.empty())
            job_meter->finish_step(work->setup_step);
    }
    // From here no job is held, so a handling below may start the next one.
    work.reset();
    if (std::exchange(ask_after_job, false) && ask_after_game >= 0 && ask_after_game < game_slots)
        asked[ask_after_game] = false;
    log_linef("%s%s%s", result.message.c_str(), result.detail.empty() ? "" : " | ", result.detail.c_str());

    switch (kind) {
    case job_convert_movies:
    case job_add_from_disc:
    case job_look_at_copy:
        finish_served_job(kind, result);
        return;
    case job_move_data:
        finish_data_move(result);
        return;
    case job_remove_old_copy:
        finish_old_copy_removal(result);
        return;
    case job_self_update:
        finish_self_update(result);
        return;
    case job_install:
        finish_install(result);
        return;
    case job_check_file:
        finish_file_check(result);
        return;
    case job_uninstall:
        finish_uninstall(result);
        return;
    case job_kit_look:
    case job_kit_install:
        finish_kit_job(kind, result);
        return;
    case job_original_files:
        finish_original_files(result);
        // An UPDATE ALL entry whose install went on into the game's original files ends with
        // them: its update is done either way, and a cancel still ends the whole run.
        if (update_all.mode == 2 && update_all.running_entry >= 0)
            end_update_all_entry(true, result.cancelled, result.message);
        return;
    default:
        // Kind 2 and any kind nobody set: the game's own setup installed it.
        finish_served_job(kind, result);
        return;
    }
}

void Launcher::run_install_queue()
{
    while (!install_queue.empty() && !work) {
        const int game = install_queue.front();
        install_queue.erase(install_queue.begin());
        install_game_now(game);
    }
}

} // namespace sdlfe
