// Stand-in bodies of the Launcher's game operations, so the window, the loop and the screens can
// be built and run before the operations land. Each operations owner deletes the bodies of its
// methods here as the real ones land in operations/. A stand-in does nothing, answers "nothing
// known", or (finish_work) takes the job's result in its plainest form.
#include <cstdio>

#include "common/log_line.h"
#include "launcher/launcher.h"

namespace sdlfe {

namespace {

// The handling of the job kinds whose owners have not landed: the message as the status line,
// back to the main screen.
void finish_plainly(Launcher& launcher, const own::Result& result)
{
    launcher.status_line = result.message;
    for (const std::string& note : result.notes)
        launcher.status_line += " " + note;
    launcher.status_good = result.ok;
    launcher.screen = screen_main;
    launcher.rebuild_items();
}

} // namespace

// ---- Status of the games ----

std::string Launcher::data_folder() { return options.write_dir; }

// ---- Jobs and their results ----

void Launcher::finish_data_move(const own::Result& result) { finish_plainly(*this, result); }
void Launcher::finish_old_copy_removal(const own::Result& result) { finish_plainly(*this, result); }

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

// ---- Game operations started by presses and flows ----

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

} // namespace sdlfe
