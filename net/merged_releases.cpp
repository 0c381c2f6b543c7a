/*
 * Merges answers into one release list with a per-release first-home flag, counting the lists read
 * and keeping the first failure. gather_release then collects every copy of one tag, picks the
 * first usable copy, first home's copies before the rest, and keeps the other copies' files for
 * fallback.
 */
#include "net/merged_releases.h"

#include "net/release_list.h"

namespace upgrades::update {

MergedReleases merge_answers(const std::vector<Answer>& answers)
{
    MergedReleases merged;
    for (const Answer& answer : answers) {
        if (answer.text.empty()) {
            // Only the first failing answer is kept; later failures are not recorded.
            if (merged.failed == nullptr)
                merged.failed = &answer;
            continue;
        }
        std::vector<Release> list;
        std::string error;
        if (!read_releases(answer.text, &list, &error)) {
            if (merged.failed == nullptr) {
                merged.failed = &answer;
                merged.error = error;
            }
            continue;
        }
        // A list that reads with no releases still counts as read.
        ++merged.lists_read;
        for (Release& release : list) {
            release.unsigned_sums_ok = answer.unsigned_sums_ok;
            merged.releases.push_back(std::move(release));
            // `first` grows together with `releases`, so index i of each describes the same
            // release.
            merged.first.push_back(answer.first);
        }
    }
    return merged;
}

Release gather_release(const MergedReleases& merged, const Release& best, const ReleasePredicate& usable)
{
    std::vector<std::size_t> copies;
    // Two passes: copies from the first home, then the rest, each in merged order.
    for (bool from_first : {true, false})
        for (std::size_t i = 0; i < merged.releases.size(); ++i) {
            const Release& copy = merged.releases[i];
            if (merged.first[i] == from_first && copy.tag == best.tag && !copy.draft && !copy.prerelease)
                copies.push_back(i);
        }

    std::size_t chosen = copies.size();
    // The loop ends at the first usable copy; `chosen == copies.size()` means none passed yet.
    for (std::size_t c = 0; c < copies.size() && chosen == copies.size(); ++c)
        if (usable(merged.releases[copies[c]]))
            chosen = c;
    if (chosen == copies.size())
        return {};

    Release result = merged.releases[copies[chosen]];
    // The copy may carry other homes' lists already, so they are cleared before filling.
    result.other_assets.clear();
    result.other_unsigned_sums_ok.clear();
    for (std::size_t c = 0; c < copies.size(); ++c) {
        const Release& other = merged.releases[copies[c]];
        // Copies without files add nothing to fall back to.
        if (c == chosen || other.assets.empty())
            continue;
        result.other_assets.push_back(other.assets);
        result.other_unsigned_sums_ok.push_back(other.unsigned_sums_ok);
    }
    result.from_first_home = merged.first[copies[chosen]];
    return result;
}

} // namespace upgrades::update
