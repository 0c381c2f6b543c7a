/*
 * Takes the program's path from the /proc/self/exe link.
 */
#include "platform/module_path.h"

#include <unistd.h>

namespace qxkit {

std::string module_file_name()
{
    char buffer[4096];
    ssize_t size = readlink("/proc/self/exe", buffer, sizeof buffer);
    // A filled buffer may hold a cut path, so it counts as failure.
    if (size <= 0 || static_cast<std::size_t>(size) >= sizeof buffer)
        return std::string();
    return std::string(buffer, static_cast<std::size_t>(size));
}

} // namespace qxkit
