/*
 * Judges one game's releases against its installed copy: the homes' answers are merged, the newest
 * release that is neither draft nor prerelease, carries the game's tag prefix and has a file for
 * this platform is picked, and that tag's copies are gathered across homes. The file names tried
 * come from the catalog's per-platform templates, filled with the tag and with the version left
 * after the prefix. It also picks the original-file sources that suit an installed version and
 * words a download size.
 */
#include "net/game_verdict.h"

#include "net/merged_releases.h"
#include "net/placeholder.h"
#include "net/versions.h"

namespace upgrades::update {

namespace {

// Windows 0, Mac 1, anything else 2: the index into the entry's per-platform `files` and `assets`.
std::size_t platform_index(Platform platform)
{
    // Any value that is not Windows or Mac counts as Linux, as for the launcher's own files.
    return platform == Platform::windows ? 0 : platform == Platform::mac ? 1 : 2;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits, a '.', then a digit, after an optional 'v'.
bool is_dotted_version(const std::string& version)
{
    std::string text = tag_version(version);
    // "v1.2" gives i = 1 and digits stops at 2, where the '.' is followed by '2', so it is dotted;
    // "12" lacks the dot and "v.3" has no digit before it, so both fail.
    std::size_t i = (!text.empty() && text[0] == 'v') ? 1 : 0;
    std::size_t digits = i;
    while (digits < text.size() && is_digit(text[digits]))
        ++digits;
    // The `digits + 1 < text.size()` test keeps the read of the character after the dot inside the
    // text.
    return digits > i && digits + 1 < text.size() && text[digits] == '.' && is_digit(text[digits + 1]);
}

std::string failure_text(const MergedReleases& merged, const std::string& name)
{
    // Null `failed` means no answer was empty or unreadable; with no list read this is the case of
    // no answers at all.
    if (merged.failed == nullptr)
        return "Could not check for " + name + ".";
    if (!merged.error.empty())
        return "The releases list for " + name + " could not be read (" + merged.error + ").";
    if (!merged.failed->error.empty())
        return "Could not reach the releases of " + name + ": " + merged.failed->error + ".";
    return "Could not reach the releases of " + name + ".";
}

} // namespace

std::string expand_name(const std::string& name_template, const std::string& tag, const std::string& prefix)
{
    std::string version = tag;
    // The prefix is cut only when the tag starts with it; otherwise the version is the whole tag,
    // so template "g-{version}.zip", tag "g-1.2", prefix "g-" gives "g-1.2.zip".
    if (!prefix.empty() && tag.compare(0, prefix.size(), prefix) == 0)
        version = tag.substr(prefix.size());
    return sdlfe::fill_every(sdlfe::fill_every(name_template, {"version", version}), {"tag", tag});
}

std::vector<std::string> asset_names(const CatalogGame& game, const std::string& tag, Platform platform)
{
    std::vector<std::string> names;
    std::size_t p = platform_index(platform);
    // An empty current template adds no name, and the older name is then the only one.
    if (!game.files[p].empty())
        names.push_back(expand_name(game.files[p], tag, game.tag_prefix));
    std::string older = expand_name(game.assets[p], tag, game.tag_prefix);
    // The older name is skipped only when it equals the current one, so no name is tried twice.
    if (names.empty() || names[0] != older)
        names.push_back(older);
    return names;
}

bool carries_game_tag(const CatalogGame& game, const std::string& tag)
{
    // With prefix "g-", tag "g-1.4" is tested as the release tag "v1.4".
    if (!game.tag_prefix.empty() && !tag.starts_with(game.tag_prefix))
        return false;
    return is_release_tag("v" + tag.substr(game.tag_prefix.size()));
}

const Asset* game_asset(const CatalogGame& game, const Release& release, Platform platform)
{
    // The order of names decides: a current-name file wins over an older-name file listed before
    // it, and a file without an address is passed over.
    for (const std::string& name : asset_names(game, release.tag, platform))
        for (const Asset& asset : release.assets)
            if (asset.name == name && !asset.url.empty())
                return &asset;
    return nullptr;
}

GameCheck judge_game(const CatalogGame& game, const std::string& installed, const std::vector<Answer>& answers,
                     Platform platform)
{
    GameCheck check;
    check.platform = platform;
    const std::string& name = game.name;
    MergedReleases merged = merge_answers(answers);
    // Zero lists read means every answer was empty or failed to read.
    if (merged.lists_read == 0) {
        check.verdict = GameCheck::check_failed;
        check.text = failure_text(merged, name);
        return check;
    }

    // The notes are gathered before the search, so they are there even in the no_release verdict;
    // they filter on the game's tag only, not on a file for this platform.
    check.notes = usable_releases(merged.releases, [&game](const Release& r) { return carries_game_tag(game, r.tag); });
    auto has_file = [&game, platform](const Release& r) { return game_asset(game, r, platform) != nullptr; };
    const Release* best = nullptr;
    VersionKey best_key; // read once: a long best tag is not read again for every release
    for (const Release& release : merged.releases) {
        if (release.draft || release.prerelease || !carries_game_tag(game, release.tag) || !has_file(release))
            continue;
        VersionKey key = tag_key(release.tag);
        // The strict comparison keeps the earliest of equal keys, so among equal versions the
        // release from the earlier answer stays best.
        if (best == nullptr || compare_keys(key, best_key) > 0) {
            best = &release;
            best_key = std::move(key);
        }
    }
    if (best == nullptr) {
        check.verdict = GameCheck::no_release;
        check.text = "No release of " + name + " for this computer yet.";
        return check;
    }

    check.release = gather_release(merged, *best, has_file);
    // An installed copy that is as new as the best, or newer, is the newest; the sentence then
    // shows the installed version.
    if (!installed.empty() && compare_tags(best->tag, installed) <= 0) {
        check.verdict = GameCheck::newest;
        check.text = name + " " + tag_version(installed) + " is the newest.";
    } else if (!installed.empty()) {
        check.verdict = GameCheck::offered;
        check.text = name + " " + tag_version(best->tag) + " is out (installed: " + tag_version(installed) + ").";
    } else {
        check.verdict = GameCheck::offered;
        check.text = name + " " + tag_version(best->tag) + " can be installed.";
    }
    return check;
}

std::vector<CatalogGame::Original> original_sources(const CatalogGame& game, const std::string& version)
{
    std::vector<CatalogGame::Original> sources = game.original;
    // A compact copy without game_min always suits; one with a minimum suits only a dotted
    // installed version at least that high, so "v1.3" takes a copy with minimum "v1.2" and an
    // empty version takes none.
    bool dotted = is_dotted_version(version);
    for (const CatalogGame::Original& compact : game.compact)
        if (compact.game_min.empty() || (dotted && compare_tags(version, compact.game_min) >= 0))
            sources.push_back(compact);
    return sources;
}

std::string size_text(std::uint64_t bytes)
{
    // Written so that the largest sizes do not overflow while rounding.
    std::uint64_t mb = bytes / 1048576 + (bytes % 1048576 >= 524288 ? 1 : 0);
    return mb == 0 ? "under 1 MB" : std::to_string(mb) + " MB";
}

} // namespace upgrades::update
