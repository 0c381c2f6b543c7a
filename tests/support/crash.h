// Runs a piece of work in a forked child whose file operations stop the process at a chosen call,
// as a crash or power cut would, so a test can check what the disk holds afterwards.
#pragma once

#include <functional>

namespace fl3test {

enum class ChildEnd { finished, stopped, failed };

// Runs `work` in a child process with the file-operations hook set to stop at call `k` (0: never).
// `work` answers whether it succeeded. Answers how the child ended.
ChildEnd run_stopped_at(int k, const std::function<bool()>& work);

} // namespace fl3test
