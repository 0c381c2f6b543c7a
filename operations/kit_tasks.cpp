/*
 * Builds job bodies that run a game's program setup tasks through games::kit_setup on the job
 * thread. It also holds helpers the main-thread tasks share. Every body turns the kit's messages
 * into job progress through relay, so the job's keep-going answer goes back to the kit. The served
 * and look jobs leave the kit's final answer in a shared record the launcher reads afterwards, and
 * the install job keeps its answer to itself. A Result's message is the kit's words on success and
 * its summary otherwise.
 */
#include "operations/kit_tasks.h"

#include <utility>

namespace sdlfe {

namespace {

// The keep-going callback of a job's task: the message becomes the job's progress and the job's
// answer (false once CANCEL was pressed) goes back to the kit.
auto relay(const own::ProgressCallback& progress)
{
    // progress is captured by reference, so the returned callback must not outlive it; each body
    // uses it only inside its own call.
    return [&progress](const qxkit::SetupMessage& message) {
        return progress(own::Progress{message.stage, message.at, message.message});
    };
}

own::Result failed(const qxkit::SetupMessage& answer)
{
    own::Result result;
    result.cancelled = answer.cancelled;
    result.message = answer.summary;
    return result;
}

} // namespace

bool accept_any_message(const qxkit::SetupMessage&) { return true; }

Launcher::ServedCopy served_copy(const qxkit::SetupMessage& message)
{
    Launcher::ServedCopy copy;
    copy.copy = message.copy;
    // An empty version reads "unknown" in the log line.
    copy.data = message.data.empty() ? "unknown" : message.data;
    copy.in_use = message.in_use;
    copy.missing = message.missing;
    return copy;
}

std::string served_copy_log_line(const Launcher::ServedCopy& copy)
{
    std::string missing;
    for (const std::string& item : copy.missing)
        missing += (missing.empty() ? "" : " and ") + item;
    return "copy " + copy.copy + ": " + copy.data + (copy.in_use ? ", in use" : "") +
           (missing.empty() ? ", nothing missing" : ", missing " + missing);
}

own::Job served_task_job(const std::string& program, const std::vector<std::string>& arguments,
                         std::shared_ptr<qxkit::SetupMessage> answer, bool look)
{
    return [program, arguments, answer = std::move(answer), look](const own::ProgressCallback& progress) {
        const auto go_on = relay(progress);
        // A line of a copies listing is no progress of this task.
        const auto each = [&go_on](const qxkit::SetupMessage& message) {
            // Lines of a copies listing carry a copy name and are not relayed; the relay's answer
            // is dropped here.
            if (message.copy.empty())
                (void)go_on(message);
        };
        own::Result result;
        // When kit_setup itself fails, ok stays false and the summary is the message. cancelled
        // and where are copied either way.
        if (games::kit_setup(program, arguments, 0, go_on, *answer, each)) {
            result.ok = answer->ok;
            result.message = answer->ok && look ? answer->words : answer->summary;
        } else {
            result.message = answer->summary;
        }
        result.cancelled = answer->cancelled;
        result.where = answer->where;
        return result;
    };
}

own::Job kit_look_job(const std::string& program, const std::string& path,
                      std::shared_ptr<qxkit::SetupMessage> answer, int search_seconds)
{
    return [program, path, answer = std::move(answer), search_seconds](const own::ProgressCallback& progress) {
        const auto go_on = relay(progress);
        std::string looked = path;
        // With no path, it searches first within search_seconds, and the answer's path becomes the
        // one looked at. If the search yields no path, the look is skipped and the result is not
        // ok.
        if (looked.empty()) {
            if (!games::kit_setup(program, {"--search"}, search_seconds, go_on, *answer, nullptr))
                return failed(*answer);
            looked = answer->path;
        }
        if (!looked.empty() && !games::kit_setup(program, {"--look", looked}, 0, go_on, *answer, nullptr))
            return failed(*answer);
        // Even after both steps run, the answer must say ok, or the job fails with its summary.
        if (!answer->ok)
            return failed(*answer);
        own::Result result;
        result.ok = !looked.empty();
        result.cancelled = answer->cancelled;
        result.message = result.ok ? answer->words : answer->summary;
        if (result.ok) {
            if (answer->path.empty())
                answer->path = looked;
            // A copy used in place keeps the where the kit gave.
            if (!answer->in_place)
                answer->where = looked;
        }
        return result;
    };
}

own::Job kit_install_job(const std::string& program, const std::vector<std::string>& arguments)
{
    return [program, arguments](const own::ProgressCallback& progress) {
        qxkit::SetupMessage answer;
        own::Result result;
        // The answer is local, so only the Result carries this task's outcome back.
        result.ok = games::kit_setup(program, arguments, 0, relay(progress), answer, nullptr) && answer.ok;
        result.cancelled = answer.cancelled;
        result.message = answer.summary;
        return result;
    };
}

} // namespace sdlfe
