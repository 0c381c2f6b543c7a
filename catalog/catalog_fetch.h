// The signed cache: fetching the catalog and its signature from every catalog address, keeping
// the newest revision that verifies and passes the fetched-catalog rules, and reading it back.
// Every outcome is a log line; nothing here touches the UI.
#pragma once

#include <string>
#include <vector>

#include "catalog/catalog_cache.h"
#include "common/catalog_types.h"

namespace upgrades::update {
struct Sources;
}

namespace sdlfe {

// The cached catalog text when its signature verifies against the trusted keys, else empty.
// `not_signed` (when given) is true exactly when "games.json" held a text that did not verify.
std::string read_cached_catalog(const CatalogCache& cache, bool* not_signed = nullptr);

// The addresses a fetch asks, in order: FL3_CATALOG_URL alone when it is set; otherwise those a
// verified cached catalog names, then those of the trusted sources.
std::vector<std::string> catalog_addresses(const CatalogCache& cache);

// `first`, then the sources' catalog addresses, each text once, in the order first met.
std::vector<std::string> merge_addresses(const std::vector<std::string>& first,
                                         const upgrades::update::Sources& sources);

// Reads a catalog text by the fetched-catalog rules and logs its warnings ("left out") or why it
// is not used; `label` names where the text came from.
[[nodiscard]] bool check_catalog_text(const std::string& text, const std::string& version, const std::string& label,
                                      upgrades::update::Catalog& out);

// Asks every catalog address and caches the newest verified revision. True only when a catalog
// newer than the cached one was put in place. A local-only fetch asks "file://" addresses only.
[[nodiscard]] bool fetch_catalog(const CatalogCache& cache, bool local_only);

// Logs the catalog in use: its homes, the addresses asked and the games naming downloads.
void log_catalog(const CatalogCache& cache);

} // namespace sdlfe
