/*
 * Judges whether a folder can be written without creating it. can_make_or_write climbs parent_path
 * from the asked folder to the nearest one that exists. can_write_in then requires a directory and
 * lets probe_write make and remove a probe file in it.
 */
#include "platform/write_probe.h"

#include <string_view>

namespace fs = std::filesystem;

namespace qxkit {

bool can_make_or_write(const std::string& folder)
{
    if (folder.empty())
        return false;
    fs::path current(folder);
    for (;;) {
        std::error_code ec;
        if (fs::exists(current, ec) && !ec)
            return can_write_in(current);
        fs::path parent = current.parent_path();
        if (parent.empty() || parent == current)
            return false;
        current = parent;
    }
}

bool can_write_in(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
    return probe_write(folder.string(), ".qxkit-write-probe", std::string_view());
}

} // namespace qxkit
