#include "catalog/catalog_cache.h"

#include "common/portable_mode.h"

namespace sdlfe {

std::string catalog_folder(const CatalogCache& cache)
{
    // A portable copy keeps everything beside its program, its catalog included.
    if (portable_mode().active)
        return portable_mode().user_data + "/catalog";
    if (cache.root.empty())
        return {};
    return cache.root + "/catalog";
}

std::string kept_folder(const CatalogCache& cache) { return catalog_folder(cache) + "/kept"; }

std::string catalog_keys_file(const CatalogCache& cache) { return catalog_folder(cache) + "/keys.txt"; }

} // namespace sdlfe
