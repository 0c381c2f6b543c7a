#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/process_end.h"

namespace {

// A child of the test that ends when its pipe is closed; the test reaps it when it chooses, so it
// can be looked at while it has ended but is not yet reaped.
struct Child {
    pid_t pid = -1;
    int go = -1; // closing this ends the child

    Child()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(fds[1]);
            char byte;
            while (read(fds[0], &byte, 1) > 0) {}
            _exit(0);
        }
        close(fds[0]);
        go = fds[1];
    }
    // Lets the child end and waits, without reaping it, until it has.
    bool end_unreaped()
    {
        close(go);
        go = -1;
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) == 0;
    }
    ~Child()
    {
        if (go >= 0)
            close(go);
        if (pid > 0)
            waitpid(pid, nullptr, 0);
    }
};

} // namespace

TEST(ProcessEnd, tells_a_running_process_from_one_that_ended_but_is_not_reaped)
{
    Child child;
    ASSERT_GT(child.pid, 0);
    EXPECT_TRUE(sdlfe::process_exists(child.pid));
    EXPECT_FALSE(sdlfe::process_ended(child.pid));
    EXPECT_FALSE(sdlfe::wait_for_end(child.pid, 0));

    ASSERT_TRUE(child.end_unreaped());
    // It still answers signals, but it has ended: no wait for it.
    EXPECT_TRUE(sdlfe::process_exists(child.pid));
    EXPECT_TRUE(sdlfe::process_ended(child.pid));
    EXPECT_TRUE(sdlfe::wait_for_end(child.pid, 0));
}

TEST(ProcessEnd, a_wait_ends_when_the_process_does)
{
    Child child;
    ASSERT_GT(child.pid, 0);
    close(child.go);
    child.go = -1;
    // The limit is only a guard: the wait returns as soon as the child has ended.
    EXPECT_TRUE(sdlfe::wait_for_end(child.pid, 600000));
}

TEST(ProcessEnd, no_such_process_has_ended)
{
    for (int pid : {0, -1}) {
        EXPECT_FALSE(sdlfe::process_exists(pid)) << pid;
        EXPECT_TRUE(sdlfe::wait_for_end(pid, 600000)) << pid;
    }
}
