// The launcher's own update as a background job: the release file for this copy is downloaded and
// checked, then applied, while the work screen shows the stage, the bar and the bytes.
#include <memory>

#include "common/log_line.h"
#include "launcher/launcher.h"
#include "net/versions.h"
#include "selfupdate/update_download.h"

namespace sdlfe {

own::Job Launcher::self_update_job(const upgrades::update::Release& release, const std::string& download_folder,
                                   std::shared_ptr<std::string> program, std::shared_ptr<bool> from_mirror, Work* job)
{
    return [release, download_folder, program, from_mirror, job](const own::ProgressCallback& report) {
        // The bar runs to 0.9 while the file arrives, stands there while it is checked, and at 0.95
        // while the update is applied.
        const own::UpdateProgress adapter = [job, &report, &release](double fraction, std::uint64_t bytes,
                                                                     bool checking) {
            job->received.store(bytes);
            job->phase.store(checking ? Work::checking : Work::downloading);
            const std::string stage =
                checking ? std::string("Checking the download")
                         : "Downloading Ferrolance 3 Vidarod " + upgrades::update::version_text(release.tag);
            return report(own::Progress{stage, fraction * 0.9, ""});
        };
        const own::UpdateDownload download = own::download_update(release, download_folder, adapter);
        job->phase.store(Work::checking);
        own::Result result;
        result.ok = download.ok;
        result.cancelled = download.canceled;
        result.message = download.message;
        if (!download.ok)
            return result;
        *from_mirror = !download.from_first_home;
        log_linef("update: %s", download.message.c_str());
        // Once the file is checked the update goes on: a cancel now would leave nothing better.
        (void)report(own::Progress{"Installing", 0.95, ""});
        const own::UpdateApplied applied = own::apply_update(download.path);
        result.ok = applied.ok;
        result.message = applied.message;
        *program = applied.detail;
        return result;
    };
}

} // namespace sdlfe
