// Drives a piece of work through every stop the file-operations layer can make: the work runs in
// a child stopped at call 1, 2, 3 ... until a run gets through, and after each stopped run the
// caller looks at what the disk holds (and usually recovers it and checks the invariant).
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/file_ops.h"

#include "support/crash.h"
#include "support/folder_tree.h"

namespace fl3test {

// Calls `prepare` before every run. Answers how many file operations a whole run makes. With
// `links` refused, the work runs as on a file system without hard links.
inline int for_every_stop(const std::function<void()>& prepare, const std::function<bool()>& work,
                          const std::function<void(int k)>& after_stop, HardLinks links = HardLinks::made)
{
    for (int k = 1; k < 2000; ++k) {
        prepare();
        ChildEnd end = run_stopped_at(k, work, links);
        if (end == ChildEnd::finished)
            return k - 1;
        if (end != ChildEnd::stopped) {
            ADD_FAILURE() << "the run stopped at call " << k << " failed on its own";
            return k;
        }
        after_stop(k);
        if (testing::Test::HasFatalFailure())
            return k;
    }
    ADD_FAILURE() << "the work never got through";
    return 0;
}

// Runs `recover` on the state a stop left, stopped itself at every call and recovered again each
// time, calling `check(j)` after every complete recovery (j: the call the first recovery stopped
// at, 0 for the recovery that got through). The folder holds the recovered state afterwards.
//
// The recovery runs in this process: from call j on every file operation fails, which leaves the
// disk exactly as a stop at call j would, since nothing changes files past the layer. That spares
// a fork for each of the many (k, j) pairs.
inline void recover_at_every_stop(const std::filesystem::path& folder, const std::function<bool()>& recover,
                                  const std::function<void(int j)>& check)
{
    FolderTree stopped = folder_tree(folder);
    qxkit::fileops::skip_flushes(true);
    struct FlushesBack {
        ~FlushesBack() { qxkit::fileops::skip_flushes(false); }
    } flushes_back;
    for (int j = 1; j < 2000; ++j) {
        std::filesystem::remove_all(folder);
        make_folder_tree(folder, stopped);
        qxkit::fileops::set_hook([j](const qxkit::fileops::Call& call) {
            return call.index >= j ? qxkit::fileops::Act{qxkit::fileops::Act::fail, EIO} : qxkit::fileops::Act{};
        });
        (void)recover();
        bool got_through = qxkit::fileops::calls_counted() < j;
        qxkit::fileops::set_hook({});
        if (got_through) {
            check(0);
            return;
        }
        (void)recover();
        check(j);
        if (testing::Test::HasFatalFailure())
            return;
    }
    ADD_FAILURE() << "the recovery never got through";
}

} // namespace fl3test

namespace fl3test {

// Runs several pieces of work at once, each in its own child whose file operations stop the process
// at its call k (0: never), at most `width` children at a time. For work that mostly waits (on a
// download, say), so that a loop over every k takes the time of a few runs, not of all of them.
// Each work must use folders of its own. Answers how each child ended, in the order given.
inline std::vector<ChildEnd> run_stopped_together(const std::vector<std::pair<int, std::function<bool()>>>& runs,
                                                  std::size_t width)
{
    std::vector<ChildEnd> ends(runs.size(), ChildEnd::failed);
    std::map<pid_t, std::size_t> running;
    auto reap_one = [&] {
        int status = 0;
        pid_t done = waitpid(-1, &status, 0);
        if (done <= 0 || running.count(done) == 0)
            return;
        std::size_t index = running[done];
        running.erase(done);
        if (WIFEXITED(status) && WEXITSTATUS(status) == qxkit::fileops::stopped_exit_code)
            ends[index] = ChildEnd::stopped;
        else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            ends[index] = ChildEnd::finished;
    };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        while (running.size() >= width)
            reap_one();
        std::fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            int k = runs[i].first;
            qxkit::fileops::skip_flushes(true); // a stopped process loses nothing a flush would keep
            qxkit::fileops::set_hook(k > 0 ? qxkit::fileops::stop_at(k) : qxkit::fileops::Hook());
            _exit(runs[i].second() ? 0 : 1);
        }
        if (child > 0)
            running[child] = i;
    }
    while (!running.empty())
        reap_one();
    return ends;
}

// The file operations one run of `work` makes, counted in this process (the run's changes stay).
inline int count_file_operations(const std::function<bool()>& work, bool& ok)
{
    qxkit::fileops::set_hook([](const qxkit::fileops::Call&) { return qxkit::fileops::Act{}; });
    ok = work();
    int calls = qxkit::fileops::calls_counted();
    qxkit::fileops::set_hook({});
    return calls;
}

} // namespace fl3test
