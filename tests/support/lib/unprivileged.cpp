#include "support/unprivileged.h"

#include <sys/wait.h>
#include <unistd.h>

namespace fl3test {

std::string as_unprivileged(const std::filesystem::path& tree, const std::function<std::string()>& work)
{
    if (geteuid() != 0)
        return work();
    const uid_t nobody = 65534;
    std::error_code ec;
    (void)!lchown(tree.c_str(), nobody, nobody);
    for (auto it = std::filesystem::recursive_directory_iterator(tree, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        (void)!lchown(it->path().c_str(), nobody, nobody);
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(2);
        const std::string answer = work();
        (void)!write(fds[1], answer.data(), answer.size());
        _exit(0);
    }
    close(fds[1]);
    std::string answer;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the unprivileged child failed";
    return answer;
}

} // namespace fl3test
