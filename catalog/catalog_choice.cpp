/*
 * Decides which catalog the run uses at start, and swaps in a newer cached one later.
 * choose_catalog loads the trusted sources, applies keys.txt and lets a check run fetch. It then
 * reads the signed cache and overlays it on the built-in catalog only when the cache passes the
 * rules and has a higher revision. Kept entries are added next, and the games are put in use.
 * catalog_revision_in_use records the chosen revision, so take_fetched_catalog accepts only a
 * higher one. Both paths end by checking the cached art and logging the catalog.
 */
#include "catalog/catalog_choice.h"

#include <string>
#include <vector>

#include "catalog/catalog_art.h"
#include "catalog/catalog_fetch.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_in_use.h"
#include "catalog/fetched_catalog.h"
#include "catalog/kept_entries.h"
#include "catalog/key_list.h"
#include "catalog/run_games.h"
#include "common/hands_off.h"
#include "common/log_line.h"
#include "net/trusted_sources.h"
#include "platform/environment.h"
#include "platform/whole_file.h"

namespace sdlfe {
namespace {

bool is_set(const char* name) { return qxkit::env::get(name).has_value(); }

// FL3_SOURCES_FILE is honoured only in a check run, and only that path may be a file address
// (allow_file). Otherwise sources.json in the assets folder is read; with no assets folder the
// path stays empty.
void load_trusted_sources(const CatalogCache& cache, bool check_run)
{
    std::string path;
    bool allow_file = false;
    if (check_run && is_set("FL3_SOURCES_FILE")) {
        path = qxkit::env::get_or_empty("FL3_SOURCES_FILE");
        allow_file = true;
    } else if (!cache.assets.empty()) {
        path = cache.assets + "/sources.json";
    }
    std::string note;
    upgrades::update::set_sources(upgrades::update::load_sources(path, allow_file, &note));
    log_line(note);
    if (upgrades::update::active_sources()->keys.empty()) {
        log_line("catalog: sources.json lists no key: no fetched catalog is taken");
    }
}

// Runs before the cache is read, so the cache's signature is checked only after keys.txt's revoked
// and next keys are applied. With no root there is no keys.txt.
void take_key_list(const CatalogCache& cache)
{
    if (cache.root.empty())
        return;
    KeyList keys = read_key_list(read_whole_file(catalog_keys_file(cache)));
    upgrades::update::revoke_keys(keys.revoked);
    upgrades::update::add_next_keys(keys.next);
}

// Called in check runs only. FL3_CATALOG_START "late" or "none" skips the fetch, and a live check
// asks the real addresses. A test address or a sources file gives a local-only fetch; otherwise
// nothing is fetched.
void fetch_at_start(const CatalogCache& cache)
{
    std::string start = qxkit::env::get_or_empty("FL3_CATALOG_START");
    if (start == "late" || start == "none") {
        log_line(std::string("catalog: the start's fetch ") +
                 (start == "late" ? "left to the launcher's own" : "not made") + " (FL3_CATALOG_START)");
    } else if (live_check()) {
        log_line("catalog: a live check: the real addresses asked");
        (void)fetch_catalog(cache, false); // the cache is read next anyway
    } else if (is_set("FL3_CATALOG_URL") || is_set("FL3_SOURCES_FILE")) {
        (void)fetch_catalog(cache, true);
    } else {
        log_line("catalog: not asked in a check run");
    }
}

void log_warnings(const std::vector<std::string>& warnings)
{
    for (const std::string& warning : warnings)
        log_line("catalog: the cache: left out: " + warning);
}

} // namespace

// Outside a check run a fetch may always start, and it is local-only just when FL3_CATALOG_URL is
// set. In a check run with either variable set, it is local-only unless this is a live check. With
// neither set, only a live check may fetch.
bool may_fetch_catalog(bool check_run, bool& local_only)
{
    bool test_url = is_set("FL3_CATALOG_URL");
    local_only = false;
    if (!check_run) {
        local_only = test_url;
        return true;
    }
    if (test_url || is_set("FL3_SOURCES_FILE")) {
        local_only = !live_check();
        return true;
    }
    return live_check();
}

void choose_catalog(const CatalogCache& cache, bool check_run)
{
    load_trusted_sources(cache, check_run);
    take_key_list(cache);
    if (check_run)
        fetch_at_start(cache);

    std::string cache_text;
    if (!cache.root.empty()) {
        bool not_signed = false;
        // An empty answer means either no file or an unverified one; not_signed tells the two
        // apart for the log.
        cache_text = read_cached_catalog(cache, &not_signed);
        if (not_signed)
            log_line("catalog: the cache is not signed: not used");
    }

    const upgrades::update::Catalog& builtin = upgrades::update::builtin_catalog();
    const std::string builtin_one = "catalog: the built-in one (revision " + std::to_string(builtin.revision) + ")";
    upgrades::update::Catalog chosen = builtin;
    upgrades::update::Catalog cached;
    bool cache_used = false;
    // The built-in catalog stays unless the cache is non-empty, passes the rules for this version
    // and has a strictly higher revision. A cache at 12 against a built-in 12 keeps the built-in
    // one.
    if (cache_text.empty()) {
        log_line(builtin_one);
    } else if (!check_catalog_text(cache_text, cache.version, "the cache", cached)) {
        log_line(builtin_one);
    } else if (cached.revision <= builtin.revision) {
        log_line("catalog: the cache's revision " + std::to_string(cached.revision) +
                 " is not newer than the built-in " + std::to_string(builtin.revision) + ": the built-in one");
    } else {
        std::vector<std::string> warnings;
        chosen = upgrades::update::overlay_catalog(builtin, cached, &warnings);
        log_warnings(warnings);
        keep_installed_entries(cache, cached.games, cache_text);
        cache_used = true;
    }
    // Recorded even when the built-in catalog wins, so a later swap-in needs a revision above this
    // one.
    catalog_revision_in_use().exchange(cache_used ? cached.revision : builtin.revision);

    // Kept entries go into whichever catalog was chosen. The games are put in use here only when
    // the cache or the kept entries changed it.
    bool kept_added = add_kept_entries(cache, chosen);
    if (cache_used || kept_added) {
        if (!upgrades::update::first_run_games(chosen)) {
            log_line("catalog: the built-in one (the games were looked up already)");
        } else if (cache_used) {
            set_catalog_text_in_use(cache_text);
            log_line("catalog: revision " + std::to_string(cached.revision) + ", fetched (" +
                     std::to_string(upgrades::update::game_count()) + " games)");
        } else {
            log_line("catalog: the built-in one and the kept entries (" +
                     std::to_string(upgrades::update::game_count()) + " games)");
        }
    }
    if (!cache.root.empty())
        check_catalog_art(cache);
    log_catalog(cache);
}

// Returns false with no root, no verified cache, a cache failing the rules, or a revision not
// above both the one in use and the built-in one. For example, with 12 in use, a cache at 13 is
// overlaid and its games are put in use.
bool take_fetched_catalog(const CatalogCache& cache)
{
    if (cache.root.empty())
        return false;
    std::string text = read_cached_catalog(cache);
    if (text.empty())
        return false;
    upgrades::update::Catalog cached;
    if (!check_catalog_text(text, cache.version, "the cache", cached))
        return false;
    const std::int32_t revision = cached.revision;
    const upgrades::update::Catalog& builtin = upgrades::update::builtin_catalog();
    if (revision <= catalog_revision_in_use().load() || revision <= builtin.revision)
        return false;

    std::vector<std::string> warnings;
    upgrades::update::Catalog next = upgrades::update::overlay_catalog(builtin, cached, &warnings);
    log_warnings(warnings);
    keep_installed_entries(cache, cached.games, text);
    (void)add_kept_entries(cache, next);
    if (!upgrades::update::put_run_games(next)) {
        log_line("catalog: revision " + std::to_string(revision) +
                 " not put in use: it lacks a game the launcher knows");
        catalog_revision_in_use().exchange(revision); // the same revision is not offered again
        return false;
    }
    set_catalog_text_in_use(text);
    catalog_revision_in_use().exchange(revision);
    log_line("catalog: revision " + std::to_string(revision) + " in use (fetched while open, " +
             std::to_string(upgrades::update::game_count()) + " games)");
    check_catalog_art(cache);
    log_catalog(cache);
    return true;
}

} // namespace sdlfe
