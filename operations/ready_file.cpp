/*
 * Names, finds, reads and removes the ready file and its ".status" companion. The path comes from
 * ready_file_path, under the private temporary root when one can be had. It is then handed to the
 * other functions, which derive the companion by appending ".status".
 */
#include "operations/ready_file.h"

#include <filesystem>
#include <system_error>

#include "common/log_line.h"
#include "platform/entry_owner.h"
#include "platform/private_files.h"
#include "platform/temp_root.h"

namespace sdlfe {

namespace {

std::string status_file(const std::string& ready_file) { return ready_file + ".status"; }

} // namespace

std::string private_temp_path(const std::string& name)
{
    std::string root;
    std::string reason;
    if (qxkit::private_temp_root(root, reason))
        return root + "/" + name;
    // A missing root only logs: the bare name is still a usable path, relative to the current
    // folder.
    log_linef("%s: %s in the current folder", reason.c_str(), name.c_str());
    return name;
}

std::string ready_file_path(std::uint64_t start_ticks_ns)
{
    return private_temp_path("fl3-ready-" + std::to_string(start_ticks_ns));
}

void remove_ready_files(const std::string& ready_file)
{
    // An empty path means no ready file was named. Without this check, the removes would act on ""
    // and on ".status".
    if (ready_file.empty())
        return;
    std::error_code ignored;
    // remove takes a link itself away, never what it points to.
    std::filesystem::remove(ready_file, ignored);
    std::filesystem::remove(status_file(ready_file), ignored);
}

bool ready_file_seen(const std::string& ready_file)
{
    // Any owner other than missing counts as seen. Who created the entry does not matter here.
    return !ready_file.empty() && qxkit::entry_owner(ready_file) != qxkit::EntryOwner::missing;
}

std::string ready_status_line(const std::string& ready_file)
{
    return qxkit::first_line_not_through_link(status_file(ready_file));
}

} // namespace sdlfe
