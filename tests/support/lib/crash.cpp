/*
 * Runs work in a forked child whose file-operation hook stops it at the k-th operation, then
 * reports whether it finished, stopped there or failed. with_links can also make hard-link
 * operations fail with EPERM, so the work must take its fallback path.
 */
#include "support/crash.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace fl3test {

qxkit::fileops::Hook with_links(HardLinks links, qxkit::fileops::Hook hook)
{
    if (links == HardLinks::made)
        return hook;
    // The wrapped hook decides first. Only a link call it would let go on becomes an EPERM
    // failure, so its own stops and failures stay.
    return [hook = std::move(hook)](const qxkit::fileops::Call& call) {
        qxkit::fileops::Act act = hook ? hook(call) : qxkit::fileops::Act{};
        if (call.op == qxkit::fileops::Op::link && act.kind == qxkit::fileops::Act::go_on)
            return qxkit::fileops::Act{qxkit::fileops::Act::fail, EPERM};
        return act;
    };
}

ChildEnd run_stopped_at(int k, const std::function<bool()>& work, HardLinks links)
{
    pid_t child = fork();
    if (child == 0) {
        qxkit::fileops::skip_flushes(true);
        // With k of 0 or less no stopping hook is set, so only the link rule, if any, applies.
        qxkit::fileops::set_hook(with_links(links, k > 0 ? qxkit::fileops::stop_at(k) : qxkit::fileops::Hook()));
        bool ok = work();
        _exit(ok ? 0 : 1);
    }
    if (child < 0)
        return ChildEnd::failed;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {}
    if (!WIFEXITED(status))
        return ChildEnd::failed;
    // The stop exit code is checked before zero, so a stopped child is never counted as finished.
    if (WEXITSTATUS(status) == qxkit::fileops::stopped_exit_code)
        return ChildEnd::stopped;
    return WEXITSTATUS(status) == 0 ? ChildEnd::finished : ChildEnd::failed;
}

} // namespace fl3test
