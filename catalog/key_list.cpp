/*
 * Turns the key list text into next and revoked key lists and back, one key a line.
 */
#include "catalog/key_list.h"

#include "common/split_text.h"

namespace sdlfe {
namespace {

constexpr std::string_view revoked_mark = "revoked ";

} // namespace

KeyList read_key_list(const std::string& text)
{
    KeyList keys;
    for (std::string_view piece : sdlfe::split_at(text, '\n')) {
        // Trailing spaces, tabs and CRs are cut, e.g. "abc \r" gives "abc"; a line of only those
        // is skipped.
        const std::size_t kept = piece.find_last_not_of(" \t\r");
        if (kept == std::string_view::npos)
            continue;
        const std::string line(piece.substr(0, kept + 1));
        // Only the exact prefix with its space marks a revoked key; "revoked" alone or "Revoked x"
        // is read as a next key.
        if (line.size() >= revoked_mark.size() && line.starts_with(revoked_mark)) {
            keys.revoked.push_back(line.substr(revoked_mark.size()));
        } else {
            keys.next.push_back(line);
        }
    }
    return keys;
}

std::string key_list_text(const KeyList& keys)
{
    std::string text;
    for (const std::string& key : keys.next)
        text += key + "\n";
    for (const std::string& key : keys.revoked)
        text += std::string(revoked_mark) + key + "\n";
    return text;
}

} // namespace sdlfe
