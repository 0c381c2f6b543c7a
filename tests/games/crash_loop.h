// Drives a piece of work through every stop the file-operations layer can make: the work runs in
// a child stopped at call 1, 2, 3 ... until a run gets through, and after each stopped run the
// caller looks at what the disk holds (and usually recovers it and checks the invariant).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/crash.h"
#include "support/folder_tree.h"

namespace fl3test {

// Calls `prepare` before every run. Answers how many file operations a whole run makes.
inline int for_every_stop(const std::function<void()>& prepare, const std::function<bool()>& work,
                          const std::function<void(int k)>& after_stop)
{
    for (int k = 1; k < 2000; ++k) {
        prepare();
        ChildEnd end = run_stopped_at(k, work);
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
inline void recover_at_every_stop(const std::filesystem::path& folder, const std::function<bool()>& recover,
                                  const std::function<void(int j)>& check)
{
    FolderTree stopped = folder_tree(folder);
    auto restore = [&] {
        std::filesystem::remove_all(folder);
        make_folder_tree(folder, stopped);
    };
    for_every_stop(restore, recover, [&](int j) {
        recover();
        check(j);
    });
    check(0);
}

} // namespace fl3test
