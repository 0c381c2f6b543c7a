/*
 * Checks a catalog that comes from outside the program and lays it over the built-in one.
 * read_fetched_catalog runs the lenient reader and then drops each game in which broken_rule finds
 * a fault, adding one warning per dropped game. On the way, broken_rule trims an owner-qualified
 * repository to its bare name. overlay_catalog starts from a copy of the base. When the fetched
 * revision is higher, it takes the fetched sources, keys and counts as they are, merges families
 * and games by key, and then sorts both by order.
 */
#include "catalog/fetched_catalog.h"

#include <algorithm>
#include <unordered_map>

#include "catalog/catalog_reader.h"
#include "catalog/catalog_rules.h"
#include "catalog/sort_by_order.h"
#include "net/addresses.h"
#include "net/build_sources.h"
#include "net/versions.h"

namespace upgrades::update {
namespace {

// The upper length for the key, the program, the tag prefix and each asset name.
constexpr std::size_t max_plain_name = 96;

// Letters and digits plus the `extra` characters, `min` to `max` bytes, no "..".
bool is_plain(std::string_view text, std::size_t min, std::size_t max, std::string_view extra)
{
    if (text.size() < min || text.size() > max)
        return false;
    if (text.find("..") != std::string_view::npos)
        return false;
    return std::all_of(text.begin(), text.end(),
                       [&](char c) { return is_ascii_letter_or_digit(c) || extra.find(c) != std::string_view::npos; });
}

// A repository name has no upper length, only a lower bound of one byte.
bool is_repo_name(std::string_view repo) { return is_plain(repo, 1, std::string_view::npos, "-._"); }

// At least 5 bytes are needed, so ".png" alone fails while "a.png" passes.
bool is_picture_name(std::string_view name) { return is_plain(name, 5, 64, "-._") && name.ends_with(".png"); }

// An optional 'v', digits, a '.' and a digit: only then is a lowest-launcher rule comparable.
bool has_dotted_form(std::string_view version)
{
    // Example: for "v1.7", at is 1 and digits stops at 2 on the '.'. The '7' after it is a digit,
    // so the text passes. "1." and "v1" fail because no digit follows a '.'.
    std::size_t at = !version.empty() && version[0] == 'v' ? 1 : 0;
    std::size_t digits = at;
    while (digits < version.size() && version[digits] >= '0' && version[digits] <= '9')
        ++digits;
    return digits > at && digits + 1 < version.size() && version[digits] == '.' && version[digits + 1] >= '0' &&
           version[digits + 1] <= '9';
}

// The first rule the game breaks, as its warning message; empty when it breaks none. The
// repository is cut to its own name and digests are lower-cased on the way.
std::string broken_rule(CatalogGame& game, const std::string& launcher_version)
{
    // An "owner/name" repo must name the catalog owner before it is cut to "name". A repo without
    // a slash is taken as the bare name. The cut changes the game in place, so kept games carry
    // only the bare name.
    std::size_t slash = game.repo.find('/');
    if (slash != std::string::npos) {
        if (game.repo.substr(0, slash) != build::catalog_repo_owner) {
            return "its repo " + game.repo + " is not under " + build::catalog_repo_owner;
        }
        game.repo = game.repo.substr(slash + 1);
    }
    if (!is_repo_name(game.repo))
        return "its repo " + game.repo + " is not a repo's name";

    // Keys and programs allow '_' and '-'. Tag prefixes also allow '.', and asset names also allow
    // '{' and '}' so that placeholders such as {tag} pass.
    bool plain = is_plain_game_key(game.key) && is_plain(game.program, 1, max_plain_name, "_-") &&
                 is_plain(game.tag_prefix, 1, max_plain_name, "_-.");
    for (const std::string& asset : game.assets)
        plain = plain && is_plain(asset, 1, max_plain_name, "_-.{}");
    if (!plain)
        return "its key, program, tag prefix or an asset is not a plain name";

    // When the running launcher's own version lacks the dotted form, this check is skipped and no
    // game is dropped for its min_launcher.
    if (has_dotted_form(launcher_version) && compare_versions(game.min_launcher, launcher_version) > 0) {
        return "it needs launcher " + game.min_launcher + " or newer (this is " + launcher_version + ")";
    }

    if (!is_picture_name(game.badge) || (!game.heading_badge.empty() && !is_picture_name(game.heading_badge)) ||
        (!game.card.empty() && !is_picture_name(game.card))) {
        return "its art is not a plain .png name";
    }
    // Each digest is paired with its picture. An empty digest needs nothing, but a digest that is
    // set needs its picture to be named and must be 64 hex digits.
    std::pair<const std::string*, std::string*> art[] = {{&game.badge, &game.badge_sha256},
                                                         {&game.heading_badge, &game.heading_badge_sha256},
                                                         {&game.card, &game.card_sha256}};
    for (auto& [picture, digest] : art) {
        if (digest->empty())
            continue;
        if (picture->empty() || !is_key_hex(*digest))
            return "an art's sha256 is not 64 hex digits, or names no art";
    }
    return {};
}

} // namespace

bool is_plain_game_key(std::string_view key) { return is_plain(key, 1, max_plain_name, "_-"); }

bool read_fetched_catalog(std::string_view text, const std::string& launcher_version, Catalog* out,
                          std::vector<std::string>* warnings, std::string* error)
{
    // The list is cleared here rather than in the reader, which only appends in lenient mode. A
    // read failure therefore still returns the reader's warnings.
    warnings->clear();
    if (!read_catalog(text, out, error, warnings))
        return false;
    std::vector<CatalogGame> kept;
    // Games are moved into kept, so out->games holds moved-from entries until it is replaced
    // below. The warning branch uses the key of a game that was not moved.
    for (CatalogGame& game : out->games) {
        std::string broken = broken_rule(game, launcher_version);
        if (broken.empty()) {
            kept.push_back(std::move(game));
        } else {
            warnings->push_back("games (" + game.key + "): " + broken);
        }
    }
    out->games = std::move(kept);
    return true;
}

Catalog overlay_catalog(const Catalog& base, const Catalog& fetched, std::vector<std::string>* warnings)
{
    Catalog result = base;
    // A fetched catalog of equal or lower revision changes nothing, so laying the same catalog
    // twice gives the same result.
    if (fetched.revision <= base.revision)
        return result;
    result.revision = fetched.revision;
    // Homes are taken only when the fetched text had them. The sources, keys and counts below
    // replace the base's values even when the fetched ones are empty.
    if (fetched.has_homes) {
        result.homes = fetched.homes;
        result.has_homes = true;
    }
    result.catalog_sources = fetched.catalog_sources;
    result.next_keys = fetched.next_keys;
    result.revoked_keys = fetched.revoked_keys;
    result.counts = fetched.counts;

    // Where each key stands in the result, so that a long fetched list costs one look-up an entry.
    std::unordered_map<std::string, std::size_t> family_at;
    for (std::size_t i = 0; i < result.families.size(); ++i)
        family_at.emplace(result.families[i].key, i);
    for (const CatalogFamily& family : fetched.families) {
        // emplace both looks up the key and reserves the next index for a new family. An existing
        // family keeps its place and its other fields, and takes only the fetched name and order.
        auto [same, added] = family_at.emplace(family.key, result.families.size());
        if (added) {
            result.families.push_back(family);
        } else {
            result.families[same->second].name = family.name;
            result.families[same->second].order = family.order;
        }
    }
    std::unordered_map<std::string, std::size_t> game_at;
    for (std::size_t i = 0; i < result.games.size(); ++i)
        game_at.emplace(result.games[i].key, i);
    for (const CatalogGame& game : fetched.games) {
        // The family test runs against the base and fetched families merged above, so a game may
        // belong to a family that only the base lists. A game with an unlisted family is dropped,
        // with a warning when warnings is given.
        if (!family_at.contains(game.family)) {
            if (warnings != nullptr) {
                warnings->push_back("games (" + game.key + "): its family " + game.family + " is not listed");
            }
            continue;
        }
        // A fetched game replaces the base game with the same key as a whole and takes over its
        // index until the sort.
        auto [same, added] = game_at.emplace(game.key, result.games.size());
        if (added)
            result.games.push_back(game);
        else
            result.games[same->second] = game;
    }
    // Sorting after the merge places newly appended entries by their order instead of leaving them
    // at the end.
    sort_by_order(result.games);
    sort_by_order(result.families);
    return result;
}

} // namespace upgrades::update
