// Version texts and release tags: how they turn into numbers, how two of them compare, which tags
// have the release form, and how a version is shown. Pure functions, safe on any thread.
#pragma once

#include <string>
#include <vector>

namespace upgrades::update {

// The numbers of a version text: from its first digit up to the next '-', split at '.'; the list
// ends at the first empty or non-numeric part. A number too large for an int reads 2147483647.
std::vector<int> version_numbers(const std::string& text);

// -1, 0 or 1. Missing parts count 0 (2.4 equals 2.4.0); a text without numbers is lower than
// any text with numbers, and two texts without numbers are equal.
int compare_versions(const std::string& a, const std::string& b);

// A version read once for many comparisons, as sorting a long release list needs: a comparison of
// two keys then costs no more than the shorter key, so no long tag is read again and again.
struct VersionKey {
    bool has_numbers = false;
    std::vector<int> numbers; // without trailing zeros, which compare like missing parts
};
VersionKey version_key(const std::string& text);
// The key of a tag's version (tag_version).
VersionKey tag_key(const std::string& tag);
// compare_versions of the two texts the keys were read from.
int compare_keys(const VersionKey& a, const VersionKey& b);

// A 'v' followed by exactly three dotted numbers ("v1.2.3").
bool is_release_tag(const std::string& tag);

// The version as shown to the player and sent in requests: "v2.4.1" shows as "2.4.1".
std::string version_text(const std::string& version);

// The version part of a tag: "v1.2.3" and "jf-v1.2.3" both give "1.2.3".
std::string tag_version(const std::string& tag);

// compare_versions of the two tags' versions; tags of different games compare by numbers alone.
int compare_tags(const std::string& a, const std::string& b);

} // namespace upgrades::update
