// Re-pointing absolute paths in key=value files after a folder moved: every value that lay under
// the old folder names the same place under the new one.
#pragma once

#include <string>
#include <vector>

namespace qxkit::data_folder {

struct PathPair {
    std::string old_folder;
    std::string new_folder;
};

// The comparable text of a path: lexically normal, '/' separators, no trailing '/' (but "/" stays).
std::string normal_text(const std::string& path);

// The path is the folder or lies inside it, compared byte for byte on their normal texts.
bool is_within(const std::string& path, const std::string& folder);

// The value re-rooted from the old folder to the new one; unchanged when it is empty, not an
// absolute path or not within the old folder.
std::string repoint_path(const std::string& value, const std::string& old_folder, const std::string& new_folder);

// Rewrites every value of the key=value file that lies under an old folder, pair after pair. A
// file with nothing to change is not rewritten. The new content replaces the file whole (a
// temporary file beside it, checked, then renamed over it), so a failure before the rename leaves
// the old file as it was; the file is then flushed under its name and its folder. A file that
// needs no rewrite but names a new folder already (an earlier rewrite whose flush may have
// failed) is flushed the same way. A missing file is nothing to do; false when the file cannot be
// read whole or the needed rewrite did not all reach the disk.
[[nodiscard]] bool repoint_file(const std::string& file, const std::vector<PathPair>& pairs);

} // namespace qxkit::data_folder
