#include "catalog/key_list.h"

namespace sdlfe {
namespace {

constexpr std::string_view revoked_mark = "revoked ";

} // namespace

KeyList read_key_list(const std::string& text)
{
    KeyList keys;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.pop_back();
        if (line.empty())
            continue;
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
