/*
 * Fetches the catalog from each address, keeps the newest verified revision in the catalog folder
 * and reads it back. fetch_catalog walks catalog_addresses, and ask_address fetches the text and
 * its .sig. It checks the signature against the trusted keys, then the fetched-catalog rules; the
 * highest revision wins. The winner is compared with the verified cache and art is fetched for
 * whichever stays. The signature and text are written through write_catalog_file, and take_keys
 * stores the key lists. read_cached_catalog serves both the choice code and the address lookup.
 */
#include "catalog/catalog_fetch.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "catalog/catalog_art.h"
#include "catalog/catalog_files.h"
#include "catalog/fetched_catalog.h"
#include "catalog/key_list.h"
#include "catalog/run_games.h"
#include "common/join_comma.h"
#include "common/log_line.h"
#include "common/settings.h"
#include "net/fetch.h"
#include "net/signature.h"
#include "net/trusted_sources.h"
#include "platform/environment.h"
#include "platform/file_ops.h"
#include "platform/whole_file.h"

namespace sdlfe {
namespace {

// A verified catalog from one address.
struct Candidate {
    upgrades::update::Catalog catalog;
    // The exact bytes the signature was checked against; they are written to games.json unchanged.
    std::string text;
    std::string signature;
    // Set only once the signature checks; the art is later fetched beside this address.
    std::string address;
};

// The catalog's text and signature from one address, checked; false when it gives none.
bool ask_address(const std::string& address, bool local_only, const std::vector<std::string>& keys,
                 const std::string& version, Candidate& candidate)
{
    // Refused before any request is made for it.
    if (local_only && !address.starts_with("file://")) {
        log_line("catalog at " + address + ": not asked in a check run");
        return false;
    }
    // The text and its .sig share this timeout, and neither may be answered from a cache.
    int seconds = static_cast<int>(setting(setting_index::catalog_seconds));
    std::string error;
    if (!fetch_text(address, seconds, TextKind::catalog, candidate.text, error, local_only, NoCache::yes)) {
        log_line("catalog at " + address + ": " + error);
        return false;
    }
    if (!fetch_text(address + ".sig", seconds, TextKind::signature, candidate.signature, error, local_only,
                    NoCache::yes)) {
        log_line("catalog at " + address + ": not used: no signature (" + error + ")");
        return false;
    }
    // An empty answer from check_signature means no trusted key verified the text.
    if (upgrades::update::check_signature(candidate.text, candidate.signature, keys).empty()) {
        log_line("catalog at " + address + ": not used: its signature does not check against the launcher's keys");
        return false;
    }
    log_line("catalog at " + address + ": answered, signed");
    candidate.address = address;
    // A signed text is still refused, with its own log line, when it fails the fetched-catalog
    // rules.
    return check_catalog_text(candidate.text, version, address, candidate.catalog);
}

// Takes the best catalog's key lists and writes the process-wide lists to "keys.txt".
void take_keys(const CatalogCache& cache, const upgrades::update::Catalog& best)
{
    // A catalog naming no keys leaves both the lists and keys.txt untouched.
    if (best.next_keys.empty() && best.revoked_keys.empty())
        return;
    upgrades::update::revoke_keys(best.revoked_keys);
    upgrades::update::add_next_keys(best.next_keys);
    // The whole process-wide lists are written, not just this catalog's, so keys.txt also keeps
    // keys taken earlier in the run.
    std::string text = key_list_text({upgrades::update::next_keys(), upgrades::update::revoked_keys()});
    std::string error;
    if (!write_catalog_file(catalog_keys_file(cache), text, error))
        return; // the keys stay taken for this run
    log_line("catalog: its keys taken (" + std::to_string(best.next_keys.size()) + " next, " +
             std::to_string(best.revoked_keys.size()) + " revoked)");
}

} // namespace

std::string read_cached_catalog(const CatalogCache& cache, bool* not_signed)
{
    if (not_signed != nullptr)
        *not_signed = false;
    std::string folder = catalog_folder(cache);
    if (folder.empty())
        return {};
    std::string text = read_whole_file(folder + "/games.json");
    if (text.empty())
        return {};
    std::vector<std::string> keys = upgrades::update::trusted_keys();
    std::string signature = read_whole_file(folder + "/games.json.sig");
    if (upgrades::update::check_signature(text, signature, keys).empty()) {
        if (not_signed != nullptr)
            *not_signed = true;
        return {};
    }
    return text;
}

// Duplicates are dropped by exact text: first {A, B} and sources {B, C} give {A, B, C}.
std::vector<std::string> merge_addresses(const std::vector<std::string>& first,
                                         const upgrades::update::Sources& sources)
{
    std::vector<std::string> merged;
    auto add = [&](const std::string& address) {
        if (std::find(merged.begin(), merged.end(), address) == merged.end())
            merged.push_back(address);
    };
    for (const std::string& address : first)
        add(address);
    for (const std::string& address : sources.catalog)
        add(address);
    return merged;
}

std::vector<std::string> catalog_addresses(const CatalogCache& cache)
{
    // The test address replaces every other address and splits at its first bar: "X|Y|Z" gives "X"
    // and "Y|Z".
    if (std::optional<std::string> test_url = qxkit::env::get("FL3_CATALOG_URL")) {
        std::size_t bar = test_url->find('|');
        if (bar == std::string::npos)
            return {*test_url};
        return {test_url->substr(0, bar), test_url->substr(bar + 1)};
    }
    std::vector<std::string> first;
    if (!cache.root.empty()) {
        std::string text = read_cached_catalog(cache);
        upgrades::update::Catalog cached;
        std::vector<std::string> warnings;
        std::string error;
        // "unknown" has no dotted form, so no game is dropped for the launcher it needs.
        if (!text.empty() && upgrades::update::read_fetched_catalog(text, "unknown", &cached, &warnings, &error)) {
            // Only the verified cache's catalog_sources are taken. A cache that fails to read adds
            // no address of its own.
            first = cached.catalog_sources;
        }
    }
    return merge_addresses(first, *upgrades::update::active_sources());
}

bool check_catalog_text(const std::string& text, const std::string& version, const std::string& label,
                        upgrades::update::Catalog& out)
{
    std::vector<std::string> warnings;
    std::string error;
    if (!upgrades::update::read_fetched_catalog(text, version, &out, &warnings, &error)) {
        log_line("catalog: " + label + ": not used: " + error);
        return false;
    }
    for (const std::string& warning : warnings)
        log_line("catalog: " + label + ": left out: " + warning);
    return true;
}

// Asks every address and keeps the highest verified revision. It writes that revision only when it
// is above the cache's; each refused address is logged and skipped.
bool fetch_catalog(const CatalogCache& cache, bool local_only)
{
    if (cache.root.empty())
        return false;
    const std::string folder = catalog_folder(cache);
    const std::vector<std::string> keys = upgrades::update::trusted_keys();
    const std::vector<std::string> addresses = catalog_addresses(cache);

    std::optional<Candidate> best;
    for (const std::string& address : addresses) {
        Candidate candidate;
        if (!ask_address(address, local_only, keys, cache.version, candidate))
            continue;
        // Among equal revisions the address asked first wins.
        if (!best || candidate.catalog.revision > best->catalog.revision)
            best = std::move(candidate);
    }
    // With no usable answer the result is false, and nothing is written.
    if (!best)
        return false;

    std::string error;
    (void)qxkit::fileops::create_folder(folder, error); // when it fails, the writes below fail too

    // The cache counts only if it verifies and reads under this version. A cache at 14 against a
    // fetched 14 is then kept, its art is still fetched, and false is returned.
    std::string cached_text = read_cached_catalog(cache);
    if (!cached_text.empty()) {
        upgrades::update::Catalog cached;
        std::vector<std::string> warnings;
        if (upgrades::update::read_fetched_catalog(cached_text, cache.version, &cached, &warnings, &error) &&
            cached.revision >= best->catalog.revision) {
            log_line("catalog: revision " + std::to_string(best->catalog.revision) + ", the cache's is " +
                     std::to_string(cached.revision) + ": kept");
            fetch_catalog_art(cached, best->address, folder, cache.assets, local_only);
            return false;
        }
    }

    // The art is fetched before the catalog files are written.
    fetch_catalog_art(best->catalog, best->address, folder, cache.assets, local_only);
    // The signature goes first: a reader between the two renames sees a pair that fails its check.
    if (!write_catalog_file(folder + "/games.json.sig", best->signature, error))
        return false;
    if (!write_catalog_file(folder + "/games.json", best->text, error))
        return false;
    // Keys are taken only after both files are in place; a failed write returns before this point.
    take_keys(cache, best->catalog);
    log_line("catalog: revision " + std::to_string(best->catalog.revision) + " cached");
    return true;
}

void log_catalog(const CatalogCache& cache)
{
    std::vector<std::string> home_keys;
    for (const upgrades::update::CatalogHome& home : upgrades::update::homes())
        home_keys.push_back(home.key);
    log_line("catalog: homes: " + (home_keys.empty() ? std::string("(none)") : join_comma(home_keys)));
    // catalog_addresses reads the cache file again to list the addresses.
    log_line("catalog: asked at " + join_comma(catalog_addresses(cache)));
    for (const upgrades::update::CatalogGame& game : upgrades::update::catalog().games) {
        if (!game.original.empty())
            log_line("catalog: " + game.key + " names an original download");
        if (!game.compact.empty())
            log_line("catalog: " + game.key + " names a compact download");
    }
}

} // namespace sdlfe
