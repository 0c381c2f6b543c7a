// Small path utilities over the program's own path texts, which are UTF-8 with '/' between parts.
#pragma once

#include <filesystem>
#include <string>

namespace sdlfe {

// b when a is empty; a + b when a ends with '/'; else a + "/" + b.
std::string join_path(const std::string& a, const std::string& b);

// The existing path of folder/relative with each part matched whatever the case of its ASCII
// letters (a part spelled exactly is taken first; else the first entry in directory order that
// matches). A folder that does not exist as spelled is first resolved the same way against its
// parent. Empty when some part cannot be found or a folder cannot be listed.
std::string find_nocase(const std::string& folder, const std::string& relative);

// The path as narrow text in the code page of the platform's file functions, without throwing.
// False, with `out` untouched, when a character cannot be converted. File names are bytes on
// POSIX systems, so there every path converts as it is.
[[nodiscard]] bool path_text(const std::filesystem::path& path, std::string* out);

} // namespace sdlfe
