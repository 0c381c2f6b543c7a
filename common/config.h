// "fl3.cfg": the key=value file in the write folder, shared with the central game. A line sets a
// key when it begins, at its first byte, with the key and "="; the value is the rest of the line
// without its ending, untrimmed. Every line the launcher does not own is kept byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace sdlfe {

inline constexpr const char* config_file_name = "fl3.cfg";

// A configuration file longer than this is not a real one: the reader answers empty and the
// writer refuses to touch it, rather than holding it all in memory.
inline constexpr unsigned long long config_file_limit = 64ull * 1024 * 1024;

// The value of the first line of "<folder>/fl3.cfg" that sets `key`, converted from the legacy
// code page when it is not UTF-8; empty when the file cannot be read or no line sets the key.
std::string read_config_key(const std::string& folder, const std::string& key);

// Rewrites "<folder>/fl3.cfg" so that exactly one line, at the end, sets `key` to `value`; the
// other lines keep their order, bytes and endings, and the new line takes the file's ending.
// The new content goes to a temporary file in the folder and is renamed over the old one only
// when it was written whole, so the file is either the old one or the new one. False (and
// nothing changed) when the folder is empty, the key or value holds CR or LF, an existing file
// cannot be read, or the new file cannot be written.
[[nodiscard]] bool set_config_value(const std::string& folder, const std::string& key, const std::string& value);

// True when `line` begins with `key` followed by "=".
bool config_line_is(std::string_view key, std::string_view line);

// Writes the key "install" with `game_folder` made absolute and lexically normal; an empty folder,
// or one that cannot be made absolute, is written as it is.
[[nodiscard]] bool set_config_install(const std::string& folder, const std::string& game_folder);

} // namespace sdlfe
