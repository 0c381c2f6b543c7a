#include "launcher/work.h"
#include "common/log_line.h"
#include "platform/own_thread.h"

#include <cstdio>
#include <exception>
#include <system_error>
#include <utility>

namespace sdlfe {

std::string job_title_for(const std::string& word, const std::string& game_name)
{
    std::string title = word;
    for (char c : game_name)
        title += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return title;
}

Work::~Work()
{
    cancel.store(true);
    if (thread.joinable())
        thread.join();
}

namespace {

// A job whose closure threw: an exception escaping the job thread would end the launcher, so it
// becomes a failure like any other, with what it said kept for the log.
own::Result thrown_result()
{
    own::Result failed;
    failed.message = "The job stopped on an unexpected error.";
    try {
        throw;
    } catch (const std::exception& error) {
        failed.detail = error.what();
    } catch (...) {
        failed.detail = "not a standard exception";
    }
    return failed;
}

} // namespace

void Work::start(std::string job_title, own::Job job)
{
    title = std::move(job_title);
    log_linef("work: %s", title.c_str());
    try {
        thread = qxkit::own_thread([this, job = std::move(job)] {
            own::Result outcome;
            try {
                outcome = job([this](const own::Progress& next) { return report(next); });
            } catch (...) {
                outcome = thrown_result();
            }
            finish(std::move(outcome));
        });
    } catch (const std::system_error& error) {
        // No thread for the job (the system's limit on threads, or no memory for one): the job
        // ends before it began, and the main loop takes that end on its next frame as usual.
        own::Result failed;
        failed.message = "The job could not start: no thread could be made for it.";
        failed.detail = error.what();
        finish(std::move(failed));
    }
}

void Work::finish(own::Result outcome)
{
    std::lock_guard lock(mutex);
    result = std::move(outcome);
    done.store(true);
}

bool Work::report(const own::Progress& next)
{
    {
        std::lock_guard lock(mutex);
        if (next.stage != progress.stage)
            log_linef("work stage: %s", next.stage.c_str());
        progress = next;
    }
    return !cancel.load();
}

games::Meter Work::meter()
{
    games::Meter m;
    m.bytes_received = [this](std::uint64_t bytes) {
        received.store(bytes);
        phase.store(downloading);
    };
    m.checking = [this] { phase.store(checking); };
    m.setting_up = [this] { phase.store(setting_up); };
    return m;
}

own::Result Work::take_result()
{
    if (thread.joinable())
        thread.join();
    std::lock_guard lock(mutex);
    return result;
}

own::Progress Work::progress_now()
{
    std::lock_guard lock(mutex);
    return progress;
}

} // namespace sdlfe
