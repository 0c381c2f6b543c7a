// Joining UTF-8 folder and file names the way the file system expects, for the UI's files.
#pragma once

#include <filesystem>
#include <string>

namespace sdlfe {

inline std::filesystem::path utf8_path(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string join_utf8(const std::string& folder, const std::string& name)
{
    const std::u8string joined = (utf8_path(folder) / utf8_path(name)).u8string();
    return std::string(joined.begin(), joined.end());
}

} // namespace sdlfe
