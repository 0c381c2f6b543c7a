#include "common/paths.h"

#include <system_error>
#include <vector>

#include "common/split_text.h"

namespace sdlfe {

namespace fs = std::filesystem;

namespace {

// The longest path text that is looked up: Linux opens nothing longer, and Windows only with
// long paths switched on. Each part's lookup costs time in the length, so this bounds the whole.
constexpr std::size_t longest_path_text = 4096;

bool exists_at(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::path(path), ec) && !ec;
}

unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

bool same_but_case(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The name of the first entry of `folder` that matches `part` whatever its case; empty when none
// does or the folder cannot be listed.
std::string matching_entry(const std::string& folder, const std::string& part)
{
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder.empty() ? std::string(".") : folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name;
        if (path_text(it->path().filename(), &name) && same_but_case(name, part))
            return name;
    }
    return std::string();
}

// Step by step from `base` down the parts of `relative`, each matched whatever its case; the
// path reached when it exists, else empty.
std::string resolve_parts(std::string base, const std::string& relative)
{
    for (std::string_view piece : split_at(relative, '/')) {
        if (piece.empty())
            continue;
        const std::string part(piece);
        std::string candidate = join_path(base, part);
        if (exists_at(candidate)) {
            base = candidate;
            continue;
        }
        std::string name = matching_entry(base, part);
        if (name.empty())
            return std::string();
        base = join_path(base, name);
    }
    return exists_at(base) ? base : std::string();
}

} // namespace

std::string join_path(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (a.back() == '/')
        return a + b;
    return a + "/" + b;
}

std::string find_nocase(const std::string& folder, const std::string& relative)
{
    // No platform opens a path this long, and walking one part at a time would take quadratic time.
    if (folder.size() + relative.size() > longest_path_text)
        return std::string();
    // A folder missing as spelled: walk up to the nearest one that exists and resolve the parts
    // below it like those of `relative` (a loop, so no path text can run the stack out).
    std::string base = folder;
    std::vector<std::string> missing_parts;
    while (!base.empty() && !exists_at(base)) {
        std::size_t slash = base.rfind('/');
        if (slash == std::string::npos || slash == 0)
            return std::string();
        missing_parts.push_back(base.substr(slash + 1));
        base.resize(slash);
    }
    for (auto part = missing_parts.rbegin(); part != missing_parts.rend(); ++part) {
        base = resolve_parts(base, *part);
        if (base.empty())
            return std::string();
    }
    return resolve_parts(base, relative);
}

bool path_text(const fs::path& path, std::string* out)
{
    *out = path.string();
    return true;
}

} // namespace sdlfe
