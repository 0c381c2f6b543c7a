#include "catalog/catalog_cache.h"

namespace sdlfe {

std::string catalog_folder(const CatalogCache& cache) {
    // TODO: a portable copy keeps its catalog under its portable user-data folder; until the
    // portable state is reachable here, it lies under the root like any other.
    if (cache.root.empty()) return {};
    return cache.root + "/catalog";
}

std::string kept_folder(const CatalogCache& cache) { return catalog_folder(cache) + "/kept"; }

std::string catalog_keys_file(const CatalogCache& cache) { return catalog_folder(cache) + "/keys.txt"; }

} // namespace sdlfe
