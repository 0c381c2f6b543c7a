/*
 * Builds the path from the SystemRoot environment variable and its System32 folder; no variable,
 * no regular file there, or a status error gives the empty text.
 */
#include "net/curl_program.h"

#include <filesystem>

#include "platform/environment.h"

namespace sdlfe {

std::string curl_program()
{
    std::optional<std::string> root = qxkit::env::get("SystemRoot");
    if (!root)
        return {};
    std::filesystem::path curl = std::filesystem::u8path(*root) / "System32" / "curl.exe";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(curl, ec))
        return {};
    std::u8string text = curl.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace sdlfe
