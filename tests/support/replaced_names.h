// Checking, from the calls a file-operations hook saw, that every file renamed into place has its
// name on the disk before anything else changes: flushed under its new name and its folder flushed.
// Until then FAT32 and exFAT keep the old entry on the disk, naming the same clusters, so a removal
// of the old name (a clean-up of a stopped write) or a power cut would take the file away.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/file_ops.h"

namespace fl3test {

// The first rename picked by `counts` whose target is not flushed under its name and in its folder
// before the next call that is not a flush, described for a failure message; empty when none.
// A rename that is the last call must be flushed all the same.
std::string first_name_left_unflushed(const std::vector<qxkit::fileops::Call>& calls,
                                      const std::function<bool(const qxkit::fileops::Call&)>& counts);

// Picks the renames of a "<name>.part" (or the given suffix) to "<name>".
std::function<bool(const qxkit::fileops::Call&)> renamed_from_part(const std::string& suffix = ".part");

} // namespace fl3test
