// What the catalog code knows about this launcher, and where its catalog folder lies. The run
// builds one at start; the Launcher keeps a copy and every catalog-fetch thread gets its own.
#pragma once

#include <functional>
#include <string>

namespace sdlfe {

struct CatalogCache {
    // The write folder; empty means that nothing is cached (every catalog-folder operation then
    // returns at once).
    std::string root;
    // This launcher's version as the catalog rules compare it.
    std::string version;
    // The assets folder: sources.json and the shipped pictures.
    std::string assets;
    // The presence answer for a game key: "installed here", "linked here" or the empty text when
    // neither holds; may be unset, and then every game counts as neither.
    std::function<std::string(const std::string& key)> presence;
};

// The folder "catalog" under the root, or beside the program of a portable copy; empty when the
// root is empty and the copy is not portable.
std::string catalog_folder(const CatalogCache& cache);
// "kept" in the catalog folder: the kept entries.
std::string kept_folder(const CatalogCache& cache);
// "keys.txt" in the catalog folder: the next and revoked keys of the cached catalogs.
std::string catalog_keys_file(const CatalogCache& cache);

} // namespace sdlfe
