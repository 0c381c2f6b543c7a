/*
 * Checks a recorded sequence of file-operation calls for renames whose new name is not made
 * durable. Each rename that the counts filter accepts must be followed, within the unbroken run of
 * flush calls right after it, by a sync of the file under its new name and a sync of that name's
 * parent folder, or by one whole-file-system sync. renamed_from_part builds the usual filter:
 * renames whose source is the destination plus a suffix.
 */
#include "support/replaced_names.h"

#include <filesystem>

namespace fs = std::filesystem;
using qxkit::fileops::Call;
using qxkit::fileops::Op;

namespace fl3test {

namespace {

bool is_flush(const Call& call)
{
    return call.op == Op::sync_file || call.op == Op::sync_folder || call.op == Op::sync_file_system;
}

} // namespace

// Returns empty when every counted rename passes, and otherwise a message for the first failing
// one. For example, renaming a.part to a, followed only by sync_file(a) and then a call on b,
// gives "a's folder is not flushed before b"; when neither sync is present, the file is reported.
std::string first_name_left_unflushed(const std::vector<Call>& calls, const std::function<bool(const Call&)>& counts)
{
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op != Op::rename || !counts(calls[i]))
            continue;
        const fs::path name = calls[i].other;
        bool file = false;
        bool folder = false;
        std::size_t next = i + 1;
        // Only flushes directly after the rename count; the first call of any other kind ends the
        // run.
        for (; next < calls.size() && is_flush(calls[next]); ++next) {
            file = file || (calls[next].op == Op::sync_file && fs::path(calls[next].path) == name);
            folder = folder || (calls[next].op == Op::sync_folder && fs::path(calls[next].path) == name.parent_path());
            // One flush of the whole file system puts both on the disk.
            if (calls[next].op == Op::sync_file_system)
                file = folder = true;
        }
        if (file && folder)
            continue;
        const std::string what = !file ? " is not flushed under its name" : "'s folder is not flushed";
        return name.string() + what + " before " + (next < calls.size() ? calls[next].path : std::string("the end"));
    }
    return {};
}

std::function<bool(const Call&)> renamed_from_part(const std::string& suffix)
{
    return [suffix](const Call& call) { return call.path == call.other + suffix; };
}

} // namespace fl3test
