// Reads a games catalog text ("games.json") into a Catalog and checks every rule of its format.
// Strict (no warning list): the first broken rule fails the whole text; used for the built-in
// catalog. Lenient (a warning list): broken parts are left out with one warning each and only a
// catalog that is unusable as a whole fails; fetched texts reach it through read_fetched_catalog.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "catalog/field_reader.h"
#include "common/catalog_types.h"

namespace upgrades::json {
struct Value;
}

namespace upgrades::update {

// `out` is reset first; `error` is cleared first and holds the reason when the answer is false.
// `warnings` is null for the strict mode; the lenient mode appends to it without clearing it.
[[nodiscard]] bool read_catalog(std::string_view text, Catalog* out, std::string* error,
                                std::vector<std::string>* warnings);

// The parts of the reader, each leaving its reason in `error`.

// Reads "homes" into the catalog and sets has_homes; anything wrong leaves the catalog untouched.
void read_homes(const upgrades::json::Value& value, Catalog* catalog, std::string* error);

// The keys of the families and games taken so far, so that each entry's checks against the
// earlier ones cost one look-up however long the lists grow.
struct TakenKeys {
    std::unordered_set<std::string> families;
    std::unordered_set<std::string> games;
};

// Reads one game object (its reader's context is "games[" i "]") against the families and games
// taken so far.
[[nodiscard]] bool read_game(const upgrades::json::Value& value, FieldReader& reader, CatalogGame* game,
                             const TakenKeys& taken, std::vector<std::string>* warnings, std::string* error);

// Reads a "files" object into the game's four templates, all or none.
void read_files(const upgrades::json::Value& value, CatalogGame* game, std::string* error);

// Reads an "original" or "compact" list (`list_name`), all or none.
void read_originals(const upgrades::json::Value& value, std::string_view list_name,
                    std::vector<CatalogGame::Original>* out, std::string* error);

// Strict mode (null warnings): false. Lenient: moves the error into the warnings and answers true.
[[nodiscard]] bool leave_out(std::vector<std::string>* warnings, std::string* error);

} // namespace upgrades::update
