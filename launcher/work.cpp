#include "launcher/work.h"
#include "common/log_line.h"
#include "platform/own_thread.h"

#include <cstdio>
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

void Work::start(std::string job_title, own::Job job)
{
    title = std::move(job_title);
    log_linef("work: %s", title.c_str());
    thread = qxkit::own_thread([this, job = std::move(job)] {
        own::Result outcome = job([this](const own::Progress& next) { return report(next); });
        std::lock_guard lock(mutex);
        result = std::move(outcome);
        done.store(true);
    });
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
