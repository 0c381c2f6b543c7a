/*
 * Both checks scan the path's raw bytes: neither decodes its characters nor touches the file
 * system.
 */
#include "operations/picked_paths.h"

namespace sdlfe {

bool plain_letters(const std::string& path)
{
    for (const char c : path)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool holds_line_break(const std::string& path) { return path.find_first_of("\r\n") != std::string::npos; }

} // namespace sdlfe
