// Which catalog the launcher uses and when that changes: the choice at start (trusted sources,
// key list, signed cache or built-in catalog, kept entries), whether a fetch may run, and the
// swap-in of a newer cached catalog while the launcher is open. Main thread only.
#pragma once

#include "catalog/catalog_cache.h"

namespace sdlfe {

// At start, before the Launcher exists. `check_run`: a run with "--hidden" or "--launcher-shot".
void choose_catalog(const CatalogCache& cache, bool check_run);

// Whether a catalog fetch may start now; `local_only` then says whether it may ask only "file://"
// addresses.
[[nodiscard]] bool may_fetch_catalog(bool check_run, bool& local_only);

// Puts a newer cached catalog in use; true when the run's game table was replaced.
[[nodiscard]] bool take_fetched_catalog(const CatalogCache& cache);

} // namespace sdlfe
