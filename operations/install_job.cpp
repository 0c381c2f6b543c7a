/*
 * Builds the job that runs a game's download or update off the main thread and reports it through
 * the shared Done. A self-update asks the linked copy's program to update itself, waiting as long
 * as FL3_LAUNCHER_UPDATE_WAIT allows; otherwise the release is installed into the target folder,
 * with the job's meter when one exists. Only after a successful outcome is an older copy retired,
 * using the re-point function. The outcome is stored in job.done before the job's Result is built
 * from it.
 */
#include "operations/install_job.h"

#include <cstdlib>

#include "games/ask_update.h"
#include "games/install_release.h"
#include "operations/progress_relay.h"
#include "platform/environment.h"

namespace sdlfe {

// Unset or empty gives 600. Only 1 to 599 are used as given. For example, "30" gives 30, while
// "900" and "abc" (which strtol reads as 0) give 600.
int update_wait_seconds(const std::optional<std::string>& value)
{
    if (!value || value->empty())
        return 600;
    const long seconds = std::strtol(value->c_str(), nullptr, 10);
    return seconds >= 1 && seconds <= 599 ? static_cast<int>(seconds) : 600;
}

own::Job install_job(InstallJob job)
{
    return [job = std::move(job)](const own::ProgressCallback& report) {
        games::Meter meter;
        if (job.work != nullptr)
            meter = job.work->meter();
        const StageProgress progress = progress_relay(report);
        const upgrades::update::Game game = upgrades::update::as_game(job.game);
        games::Done outcome;
        if (job.self_update) {
            const int seconds = update_wait_seconds(qxkit::env::get("FL3_LAUNCHER_UPDATE_WAIT"));
            outcome = games::ask_update(job.program, game, job.release.tag, job.arguments, progress, seconds);
        } else {
            outcome = games::install_release(job.target, game, job.release, progress, &meter, job.replacing);
        }
        // The older copy is retired only after a successful outcome, and only when one was named.
        if (outcome.ok && !job.older.empty())
            outcome.older = games::retire_older_copy(job.target, game, job.older, job.repoint);
        *job.done = outcome;
        own::Result result;
        result.ok = outcome.ok;
        result.cancelled = outcome.canceled;
        result.message = outcome.text;
        return result;
    };
}

} // namespace sdlfe
