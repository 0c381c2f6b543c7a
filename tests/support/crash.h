// Runs a piece of work in a forked child whose file operations stop the process at a chosen call,
// as a crash or power cut would, so a test can check what the disk holds afterwards.
#pragma once

#include <functional>

#include "platform/file_ops.h"

namespace fl3test {

enum class ChildEnd { finished, stopped, failed };

// Whether the file system gives a file a second name. FAT32 and exFAT, where portable copies often
// live, have no hard links: there every link fails with "Operation not permitted".
enum class HardLinks { made, refused };

// `hook` as it is, or with every link failing as on a file system without hard links. A refused
// link is still counted as a call, so a stop can land on it.
qxkit::fileops::Hook with_links(HardLinks links, qxkit::fileops::Hook hook);

// Runs `work` in a child process with the file-operations hook set to stop at call `k` (0: never).
// The child's flushes are counted but skipped: a stopped process loses nothing they would keep.
// `work` answers whether it succeeded. Answers how the child ended.
ChildEnd run_stopped_at(int k, const std::function<bool()>& work, HardLinks links = HardLinks::made);

} // namespace fl3test
