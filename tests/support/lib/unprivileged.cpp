#include "support/unprivileged.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>

namespace fl3test {

namespace {

const uid_t nobody = 65534;

void give_to_nobody(const std::filesystem::path& tree)
{
    if (tree.empty())
        return;
    std::error_code ec;
    (void)!lchown(tree.c_str(), nobody, nobody);
    for (auto it = std::filesystem::recursive_directory_iterator(tree, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        (void)!lchown(it->path().c_str(), nobody, nobody);
}

struct ChildEnd {
    bool clean = false; // it ended with code 0
    std::string answer; // what it wrote, or else how it ended
};

// Runs `work` in a forked child after `prepare`, whose non-zero answer ends the child with that code.
ChildEnd in_child(const std::function<int()>& prepare, const std::function<std::string()>& work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {false, "no pipe"};
    const pid_t child = fork();
    if (child == -1) {
        close(fds[0]);
        close(fds[1]);
        return {false, "no child"};
    }
    if (child == 0) {
        close(fds[0]);
        if (const int code = prepare())
            _exit(code);
        // An exception must not leave the child: it would go on to run the rest of the test program.
        int code = 0;
        std::string answer;
        try {
            answer = work();
        } catch (const std::exception& error) {
            answer = std::string("an exception left the work: ") + error.what();
            code = 4;
        } catch (...) {
            answer = "an exception left the work";
            code = 4;
        }
        (void)!write(fds[1], answer.data(), answer.size());
        _exit(code);
    }
    close(fds[1]);
    std::string answer;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return {false, "the child was lost"};
    if (WIFSIGNALED(status))
        return {false, "the child ended on signal " + std::to_string(WTERMSIG(status))};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {false, "the child ended with code " + std::to_string(WEXITSTATUS(status)) +
                           (answer.empty() ? "" : ": " + answer)};
    return {true, answer};
}

int leave_root() { return geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0) ? 2 : 0; }

} // namespace

std::string as_unprivileged(const std::filesystem::path& tree, const std::function<std::string()>& work,
                            const std::vector<std::filesystem::path>& left_to_root)
{
    if (geteuid() != 0)
        return work();
    give_to_nobody(tree);
    // Only the parent can still give a thing to the superuser: the child has given up root.
    for (const std::filesystem::path& entry : left_to_root)
        if (lchown(entry.c_str(), 0, 0) != 0)
            return "could not give " + entry.string() + " back to the superuser";
    const ChildEnd end = in_child(leave_root, work);
    return end.clean ? end.answer : "the unprivileged child failed";
}

std::string without_new_threads(const std::filesystem::path& tree, const std::function<std::string()>& work)
{
    if (geteuid() == 0)
        give_to_nobody(tree);
    return in_child(
               [] {
                   if (const int code = leave_root())
                       return code;
                   const rlimit none{0, 0};
                   return setrlimit(RLIMIT_NPROC, &none) == 0 ? 0 : 3;
               },
               work)
        .answer;
}

} // namespace fl3test
