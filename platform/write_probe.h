// Tells whether a folder can be written by making a small file in it and removing it again,
// without ever touching a file that was there before.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qxkit {

// Makes a new file named `name` in `folder` and writes `content` into it; when something of that
// name is already there, a new file whose name begins with `name` is made instead, so no existing
// file is overwritten or removed. Answers whether the file could be made and written. The file
// made here, and nothing else, is removed again.
[[nodiscard]] bool probe_write(const std::string& folder, const std::string& name, std::string_view content);

// Whether this user could make the folder or write into it, judged in its nearest existing folder.
[[nodiscard]] bool can_make_or_write(const std::string& folder);

// Whether a new file can be made in the folder (links followed to what they name).
[[nodiscard]] bool can_write_in(const std::filesystem::path& folder);

} // namespace qxkit
