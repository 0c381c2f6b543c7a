#include "support/crash.h"

#include <sys/wait.h>
#include <unistd.h>

#include "platform/file_ops.h"

namespace fl3test {

ChildEnd run_stopped_at(int k, const std::function<bool()>& work)
{
    pid_t child = fork();
    if (child == 0) {
        qxkit::fileops::set_hook(k > 0 ? qxkit::fileops::stop_at(k) : qxkit::fileops::Hook());
        bool ok = work();
        _exit(ok ? 0 : 1);
    }
    if (child < 0)
        return ChildEnd::failed;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {}
    if (!WIFEXITED(status))
        return ChildEnd::failed;
    if (WEXITSTATUS(status) == qxkit::fileops::stopped_exit_code)
        return ChildEnd::stopped;
    return WEXITSTATUS(status) == 0 ? ChildEnd::finished : ChildEnd::failed;
}

} // namespace fl3test
