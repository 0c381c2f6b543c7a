/*
 * Turns version texts into lists of ints and compares them. version_numbers does the scanning.
 * version_key strips trailing zeros once, so compare_keys can compare the lists part by part.
 * compare_versions and compare_tags only wrap these; tags first pass through tag_version.
 * is_release_tag and version_text check and show the tag form.
 */
#include "net/versions.h"

#include <algorithm>
#include <climits>

namespace upgrades::update {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::vector<int> version_numbers(const std::string& text)
{
    std::vector<int> numbers;
    std::size_t start = 0;
    while (start < text.size() && !is_digit(text[start]))
        ++start;
    if (start == text.size())
        return numbers;
    // Only the text before the first '-' is read: "1.2.3-beta" gives [1, 2, 3].
    std::size_t end = text.find('-', start);
    if (end == std::string::npos)
        end = text.size();

    std::size_t pos = start;
    while (true) {
        std::size_t dot = text.find('.', pos);
        // A dot after the '-' is ignored, so the part runs up to the end.
        std::size_t part_end = (dot == std::string::npos || dot > end) ? end : dot;
        // An empty part ends the list: "1..2" gives [1], and "1." gives [1].
        if (part_end == pos)
            break;
        long long value = 0;
        for (std::size_t i = pos; i < part_end; ++i) {
            // A part with a non-digit ends the list without that part: "1.2a.3" gives [1].
            if (!is_digit(text[i]))
                return numbers;
            // Multiplication stops once the value passes INT_MAX, so the long long cannot
            // overflow; the value is clamped below.
            if (value <= INT_MAX)
                value = value * 10 + (text[i] - '0');
        }
        numbers.push_back(value > INT_MAX ? INT_MAX : static_cast<int>(value));
        if (part_end == end)
            break;
        pos = part_end + 1;
    }
    return numbers;
}

int compare_versions(const std::string& a, const std::string& b)
{
    return compare_keys(version_key(a), version_key(b));
}

VersionKey version_key(const std::string& text)
{
    VersionKey key;
    key.numbers = version_numbers(text);
    // Set before the trimming, so "0.0" has numbers but an empty list. It then equals "0" and
    // ranks above a text like "beta".
    key.has_numbers = !key.numbers.empty();
    while (!key.numbers.empty() && key.numbers.back() == 0)
        key.numbers.pop_back();
    return key;
}

VersionKey tag_key(const std::string& tag) { return version_key(tag_version(tag)); }

int compare_keys(const VersionKey& a, const VersionKey& b)
{
    if (a.has_numbers != b.has_numbers)
        return a.has_numbers ? 1 : -1;
    // With trailing zeros gone, equal leading parts leave the longer key holding a part above 0.
    std::size_t shared = std::min(a.numbers.size(), b.numbers.size());
    for (std::size_t i = 0; i < shared; ++i)
        if (a.numbers[i] != b.numbers[i])
            return a.numbers[i] < b.numbers[i] ? -1 : 1;
    if (a.numbers.size() == b.numbers.size())
        return 0;
    // After trimming, "2.4.1" against "2.4" compares [2, 4, 1] with [2, 4] and gives 1.
    return a.numbers.size() < b.numbers.size() ? -1 : 1;
}

bool is_release_tag(const std::string& tag)
{
    // "v1.2.3" is the shortest form, with six characters.
    if (tag.size() < 6 || tag[0] != 'v')
        return false;
    for (std::size_t i = 1; i < tag.size(); ++i)
        if (!is_digit(tag[i]) && tag[i] != '.')
            return false;
    // This rejects a dot right after the 'v', a trailing dot and empty parts.
    if (tag[1] == '.' || tag.back() == '.' || tag.find("..") != std::string::npos)
        return false;
    return version_numbers(tag).size() == 3;
}

std::string version_text(const std::string& version)
{
    if (version.size() >= 2 && version[0] == 'v' && is_digit(version[1]))
        return version.substr(1);
    return version;
}

std::string tag_version(const std::string& tag)
{
    if (tag.size() < 2)
        return tag;
    if (tag[0] == 'v' && is_digit(tag[1]))
        return tag.substr(1);
    // This finds "-v" followed by a digit anywhere in the tag: "jf-v1.2.3" gives "1.2.3". A tag
    // with neither form is returned whole.
    for (std::size_t i = 2; i < tag.size(); ++i)
        if (is_digit(tag[i]) && tag[i - 1] == 'v' && tag[i - 2] == '-')
            return tag.substr(i);
    return tag;
}

int compare_tags(const std::string& a, const std::string& b)
{
    return compare_versions(tag_version(a), tag_version(b));
}

} // namespace upgrades::update
