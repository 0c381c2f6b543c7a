/*
 * Answers the fixed path when a regular file is there; a status error counts as no file.
 */
#include "net/curl_program.h"

#include <filesystem>

namespace sdlfe {

std::string curl_program()
{
    const char* system_curl = "/usr/bin/curl";
    std::error_code ec;
    return std::filesystem::is_regular_file(system_curl, ec) ? system_curl : std::string();
}

} // namespace sdlfe
