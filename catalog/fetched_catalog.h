// A catalog from outside the program (fetched, read back from the signed cache or from a kept
// entry) is read leniently and must then pass the rules that keep its names plain and its games
// under the one publishing account; the overlay lays such a catalog over the built-in one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/catalog_types.h"

namespace upgrades::update {

// Clears `warnings`, then fills it with the lenient reader's warnings and one line per game
// dropped here. False only when the text cannot be read as a catalog at all.
[[nodiscard]] bool read_fetched_catalog(std::string_view text, const std::string& launcher_version, Catalog* out,
                                        std::vector<std::string>* warnings, std::string* error);

// `base` with the newer `fetched` catalog laid over it by key; `base` itself when `fetched` is
// not newer. `warnings` may be null.
[[nodiscard]] Catalog overlay_catalog(const Catalog& base, const Catalog& fetched, std::vector<std::string>* warnings);

// Whether a text is a plain game key: 1 to 96 ASCII letters of either case, digits, '_' and '-'.
// Keys end up in file names and configuration keys, and such a name is safe in both; catalogs that
// peers publish may use any key of this form.
[[nodiscard]] bool is_plain_game_key(std::string_view key);

} // namespace upgrades::update
