// This program's own file on systems with /proc: the link /proc/self/exe names it.
#include "kit/folder_paths.h"

#include <unistd.h>

namespace qxkit {

namespace {

constexpr std::size_t longest_path = 4096;

} // namespace

std::string own_program_path()
{
    char buffer[longest_path];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // A path that filled the buffer may have been cut short.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        return {};
    return path_text_or(std::filesystem::path(std::string(buffer, static_cast<std::size_t>(length))), "");
}

} // namespace qxkit
