/*
 * Turns an OriginalFilesJob into a job body that runs games::get_original with the job's inputs
 * and relays its progress. It then maps the outcome into the job's Result and, when a shared
 * outcome is given, into that too.
 */
#include "operations/original_files_job.h"

#include "operations/progress_relay.h"

namespace sdlfe {

own::Job original_files_job(OriginalFilesJob job)
{
    return [job = std::move(job)](const own::ProgressCallback& progress) {
        games::Meter meter;
        if (job.work != nullptr)
            meter = job.work->meter();
        games::Done outcome = games::get_original(job.program, job.sources, job.arguments, job.folder,
                                                  progress_relay(progress), &meter, job.search_seconds, job.shared);
        own::Result result;
        result.ok = outcome.ok;
        result.cancelled = outcome.canceled;
        result.message = outcome.text;
        if (job.done) {
            // The game already in the shared outcome survives: it is copied into the new outcome
            // before that outcome replaces the old one.
            outcome.game = job.done->game;
            *job.done = std::move(outcome);
        }
        return result;
    };
}

} // namespace sdlfe
