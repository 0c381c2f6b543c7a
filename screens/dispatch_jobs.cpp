// The launcher's own small jobs that presses start: removing the old copy after a data move, and
// downloading the launcher's update, with its download plan for the job meter.
#include <cstdio>

#include "games/download_folders.h"
#include "launcher/launcher.h"
#include "selfupdate/update_asset.h"

namespace sdlfe {

void Launcher::plan_launcher_download(const upgrades::update::Release& release)
{
    const upgrades::update::Asset* asset = own::update_asset(release);
    log_download_plan("The Ironmark launcher",
                      {StepPlan{"launcher", "the launcher's update", asset != nullptr ? asset->size : 0, false}});
}

void Launcher::start_old_copy_removal()
{
    if (!job_slot_free())
        return;
    new_work(job_remove_old_copy)
        .start(job_title_remove_old_copy,
               old_copy_removal_job(old_data_folder, data_folder(), usual_data_folder(), old_data_files));
    go_to(screen_work);
}

void Launcher::start_launcher_download()
{
    // The release whose notes the update screen shows, even if a later check holds a newer one.
    if (!update_screen_verdict || !job_slot_free())
        return;
    const upgrades::update::Release release = update_screen_verdict->release;
    update_text = std::make_shared<std::string>();
    update_from_mirror = std::make_shared<bool>(false);
    std::string folder;
    std::string reason;
    if (!games::temporary_folder(games::update_download_folder_name, folder, reason)) {
        set_status("The update cannot be downloaded: " + reason + ". Try again.", false);
        rebuild_items();
        return;
    }
    if (!job_meter || !job_meter->has_step("launcher"))
        plan_launcher_download(release);
    new_work(job_self_update);
    update_installing = release.tag;
    work->download_step = "launcher";
    Work* job = work.get();
    work->start(job_title_self_update, self_update_job(release, folder, update_text, update_from_mirror, job));
    go_to(update_all.mode == 2 ? screen_main : screen_work);
}

void Launcher::press_update_launcher()
{
    if (update_all.mode != 3 || work || !update_offer)
        return;
    update_all.launcher_update_pressed = true;
    update_all.mode = 2;
    if (!job_meter)
        plan_launcher_download(update_offer->release);
    operate("step_update_all", 0, [&] { step_update_all(); });
}

} // namespace sdlfe
