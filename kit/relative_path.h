// The path rules of the file kit: the one accepted form of a relative path inside a game folder,
// whether one folder lies inside another, and the leave-out names with which a caller keeps files
// out of a folder walk. Texts are UTF-8; nothing here throws or reports an error text.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qxkit {

// The clean form of a relative path ('/' between parts; no empty, "." or ".." part; no leading
// '/', no '\', no ':' and no control byte), or the empty text when the text has none.
std::string clean_relative_path(const std::string& text);
// Whether the text is already in its clean form.
bool is_clean_relative_path(const std::string& text);

// Whether `inner` lies strictly below `outer`, judged on the real paths (links resolved).
bool is_inside(const std::string& outer, const std::string& inner);

// One rule that keeps files out of a folder walk: a file of this name (one path part, any letter
// case, at any depth), and when `sha256` is set only a file with that content.
struct LeaveOut {
    std::string name;
    std::string sha256;
};

// Whether some rule leaves out the file `name`. `digest` gives the file's SHA-256 in hex (empty when
// it cannot be read); it is called only when a rule of that name has a digest, and its first
// non-empty answer serves every later rule, so a walk without digests reads no file contents.
bool leave_out_matches(const std::vector<LeaveOut>& rules, const std::string& name,
                       const std::function<std::string()>& digest);

} // namespace qxkit
