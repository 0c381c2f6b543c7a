/*
 * Judges the launcher's own update: answers are merged, the newest release with a release tag, a
 * file for the platform and no draft or prerelease mark becomes best, its copies are gathered
 * across homes, and its version is compared with this launcher's to choose the state and sentence.
 */
#include "net/launcher_verdict.h"

#include "net/merged_releases.h"
#include "net/versions.h"

namespace upgrades::update {

namespace {

std::string failure_text(const MergedReleases& merged)
{
    // Null `failed` with no list read means there were no answers; a reading error is named before
    // a fetch error.
    if (merged.failed == nullptr)
        return "Could not check for updates.";
    if (!merged.error.empty())
        return "Could not check for updates: the releases list could not be read (" + merged.error + ").";
    if (!merged.failed->error.empty())
        return "Could not check for updates: " + merged.failed->error + ". Is this computer online?";
    return "Could not check for updates. Is this computer online?";
}

} // namespace

Verdict judge(const std::string& current, const std::vector<Answer>& answers, Platform platform)
{
    Verdict verdict;
    MergedReleases merged = merge_answers(answers);
    // The state stays check_failed on every early return, as the struct's default sets it.
    if (merged.lists_read == 0) {
        verdict.text = failure_text(merged);
        return verdict;
    }

    auto has_file = [platform](const Release& r) { return r.asset_for(platform) != nullptr; };
    const Release* best = nullptr;
    VersionKey best_key; // read once: a long best tag is not read again for every release
    for (const Release& release : merged.releases) {
        if (release.draft || release.prerelease || !is_release_tag(release.tag) || !has_file(release))
            continue;
        VersionKey key = version_key(release.tag);
        // The strict comparison keeps the earliest of equal versions in merged order.
        if (best == nullptr || compare_keys(key, best_key) > 0) {
            best = &release;
            best_key = std::move(key);
        }
    }
    if (best == nullptr) {
        verdict.text = "Could not check for updates: no release of Ferrolance 3 Vidarod was found.";
        return verdict;
    }

    verdict.release = gather_release(merged, *best, has_file);
    // Notes take every release with a release tag and this platform's file, drafts and prereleases
    // included, unlike the best search.
    verdict.notes =
        usable_releases(merged.releases, [&](const Release& r) { return is_release_tag(r.tag) && has_file(r); });
    // A current version with no numbers never counts as newest, so any best release is offered; `<
    // 1` means the best tag is not newer than the current one.
    if (!version_numbers(current).empty() && compare_versions(best->tag, current) < 1) {
        verdict.state = Verdict::newest;
        verdict.text = "This is the newest Ferrolance 3 Vidarod (" + version_text(current) + ").";
    } else {
        verdict.state = Verdict::update_offered;
        verdict.text =
            "Ferrolance 3 Vidarod " + version_text(best->tag) + " is out (this is " + version_text(current) + ").";
    }
    return verdict;
}

Verdict judge_windows(const std::string& current, const std::vector<Answer>& answers)
{
    return judge(current, answers, Platform::windows);
}

} // namespace upgrades::update
