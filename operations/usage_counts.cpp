// Usage counts as the launcher sends them: the reports about the launcher itself wait in a queue
// until the catalog that names the counter is known; each request goes on a thread of its own.
#include <system_error>
#include <thread>
#include <utility>

#include "catalog/run_games.h"
#include "common/log_line.h"
#include "launcher/launcher.h"
#include "operations/counts_address.h"
#include "platform/own_thread.h"

namespace sdlfe {

void Launcher::send_pending_counts(bool force)
{
    if (count_notes.empty())
        return;
    // A catalog fetch may still bring the counter's address.
    if (!force && upgrades::update::catalog().counts.empty())
        return;
    const std::vector<CountsNote> notes = std::exchange(count_notes, {});
    for (const CountsNote& note : notes)
        send_counts({note.kind, "launcher", note.from, note.to, note.route, note.source});
}

void Launcher::send_counts(const own::CountsReport& report)
{
    const std::string address = counts_address_or_log(report, upgrades::update::catalog().counts, check_run);
    if (address.empty())
        return;
    counts_in_flight->fetch_add(1);
    try {
        count_threads.push_back(qxkit::own_thread([address, in_flight = counts_in_flight] {
            own::deliver_counts(address);
            in_flight->fetch_sub(1);
        }));
    } catch (const std::system_error& error) {
        counts_in_flight->fetch_sub(1);
        log_linef("counts: not sent (no thread: %s): %s", error.what(), address.c_str());
    }
}

bool Launcher::counts_sending() const { return counts_in_flight->load() > 0; }

} // namespace sdlfe
