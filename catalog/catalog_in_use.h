// Which fetched catalog is in use this run: its text (empty while the built-in catalog, alone or
// with kept entries, is in use) and its revision. Written on the main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace sdlfe {

// A copy of the text, taken under its own mutex.
std::string catalog_text_in_use();
void set_catalog_text_in_use(const std::string& text);

// The revision chosen at start, later that of the cached catalog last offered to a swap-in.
std::atomic<std::int32_t>& catalog_revision_in_use();

} // namespace sdlfe
