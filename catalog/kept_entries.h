// Kept entries keep a game known after a later catalog drops it, for as long as it is installed
// or linked here: the whole catalog text that listed it, stored as "kept/<key>.json" in the
// catalog folder and read back with the fetched-catalog rules (not against a signature).
#pragma once

#include <string>
#include <vector>

#include "catalog/catalog_cache.h"
#include "common/catalog_types.h"

namespace sdlfe {

// Stores the text as the key's kept entry unless it holds that text already. Keys other than 1 to
// 63 characters of "a"-"z", "0"-"9", "_" and "-" get no entry.
void write_kept_entry(const CatalogCache& cache, const std::string& key, const std::string& text);

// After an install, update, link or location of a game: keeps the fetched catalog in use as the
// game's entry when it lists the game and the game is not one of the built-in catalog.
void keep_catalog_entry(const CatalogCache& cache, const std::string& key);

// Keeps the text as the entry of each of these games that is installed or linked here, the
// built-in catalog's games excepted.
void keep_installed_entries(const CatalogCache& cache, const std::vector<upgrades::update::CatalogGame>& games,
                            const std::string& text);

// Adds to the catalog each kept game it lacks that is installed or linked here (with its family
// when the catalog lacks that), and removes the entries of games that are neither. True when a
// game was added.
[[nodiscard]] bool add_kept_entries(const CatalogCache& cache, upgrades::update::Catalog& catalog);

} // namespace sdlfe
