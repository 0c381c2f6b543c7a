/*
 * Normalises relative path text, compares real paths for nesting, and matches leave-out rules by
 * name and optional digest.
 */
#include "kit/relative_path.h"

#include "common/ascii.h"
#include "common/split_text.h"

namespace qxkit {

using sdlfe::lower_ascii;

std::string clean_relative_path(const std::string& text)
{
    // Backslashes become '/' before the checks, so "a\.\b//c" gives "a/b/c", while "../x" or "c:x"
    // give the empty text.
    std::string copy = text;
    for (char& byte : copy)
        if (byte == '\\')
            byte = '/';
    if (copy.empty() || copy[0] == '/')
        return {};
    for (char byte : copy) {
        unsigned char code = static_cast<unsigned char>(byte);
        if (code < 0x20 || code == 0x7F || byte == ':')
            return {};
    }
    std::string result;
    for (std::string_view part : sdlfe::split_at(copy, '/')) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return {};
        if (!result.empty())
            result += '/';
        result += part;
    }
    return result;
}

// Empty text never counts, since its clean form is empty too.
bool is_clean_relative_path(const std::string& text) { return !text.empty() && clean_relative_path(text) == text; }

namespace {

// The real path without a trailing separator, so "a/b/" and "a/b" compare as the same folder.
bool real_path(const std::string& text, std::filesystem::path& real)
{
    std::error_code ec;
    real = std::filesystem::weakly_canonical(text, ec).lexically_normal();
    if (ec)
        return false;
    if (!real.has_filename() && real.has_relative_path())
        real = real.parent_path();
    return true;
}

} // namespace

bool is_inside(const std::string& outer, const std::string& inner)
{
    std::filesystem::path real_outer;
    std::filesystem::path real_inner;
    if (!real_path(outer, real_outer) || !real_path(inner, real_inner))
        return false;
    std::filesystem::path relative = real_inner.lexically_relative(real_outer);
    // /a and /a/b give "b", so inside; /a with itself gives ".", so not inside; /a and /ab give
    // "../ab", so not inside.
    if (relative.empty() || relative == ".")
        return false;
    return *relative.begin() != "..";
}

bool leave_out_matches(const std::vector<LeaveOut>& rules, const std::string& name,
                       const std::function<std::string()>& digest)
{
    const std::string lower_name = lower_ascii(name);
    std::string kept;
    for (const LeaveOut& rule : rules) {
        // Rules with an empty name never match; names compare with ASCII letters lowered.
        if (rule.name.empty() || lower_ascii(rule.name) != lower_name)
            continue;
        if (rule.sha256.empty())
            return true;
        // The digest is asked for until it gives non-empty text, then reused; a rule with a digest
        // is skipped while none can be had.
        if (kept.empty()) {
            if (!digest)
                continue;
            kept = lower_ascii(digest());
            if (kept.empty())
                continue;
        }
        if (kept == lower_ascii(rule.sha256))
            return true;
    }
    return false;
}

} // namespace qxkit
