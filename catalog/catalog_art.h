// Badge, heading-badge and card pictures that the catalog names and the assets folder lacks are
// fetched beside the catalog and kept in the catalog folder, each only with the catalog's digest.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "catalog/catalog_cache.h"
#include "common/catalog_types.h"

namespace sdlfe {

// (name, digest) of the badge, the heading badge and the card, in that order.
std::array<std::pair<std::string, std::string>, 3> catalog_art_of(const upgrades::update::CatalogGame& game);

// Fetches every picture of the catalog that the folder lacks from the "art/" folder beside the
// catalog's address, keeping a body only when it is a PNG with the catalog's digest. `local_only`
// lets "file://" art addresses through.
void fetch_catalog_art(const upgrades::update::Catalog& catalog, const std::string& address, const std::string& folder,
                       const std::string& assets, bool local_only);

// Removes cached pictures that the catalog in use does not vouch for (no digest, or another one).
void check_catalog_art(const CatalogCache& cache);

} // namespace sdlfe
