// The run's game table: the games of this run in a fixed order, the six fixed games first, so a
// plain index (Game) names a game everywhere in the launcher. Read from every thread without a
// lock: a published table is never changed or freed, and a newer catalog keeps each game's index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/catalog_types.h"

namespace upgrades::update {

// An index into the run's game table, 0 to 9; the first six are always the same games.
enum class Game : std::int32_t { fl3 = 0, jf = 1, fl1 = 2, fl1r = 3, ewk = 4, ewkrm = 5 };

inline constexpr int fixed_game_count = 6;
inline constexpr int max_run_games = 10;

// The texts of one run game, pointing into its table's own catalog copy.
struct GameNames {
    const char* key = "";
    const char* name = "";
    const char* repo = "";
    const char* tag_prefix = "";
    const char* program = "";
};

struct RunGames {
    Catalog catalog;                       // the table's own copy, games in catalog order
    std::vector<const CatalogGame*> games; // into `catalog`, in Game order
    std::vector<GameNames> names;          // one for each of `games`
};

// The built-in catalog text: FL3_BUILTIN_CATALOG_FILE when it names a non-empty readable file,
// else the text compiled into the program. Made once.
const std::string& builtin_catalog_text();
// The built-in catalog, read strictly once; a text that does not read ends the program.
const Catalog& builtin_catalog();

// A new, unpublished table; null when a fixed game is missing (`missing` then holds its key).
[[nodiscard]] RunGames* build_run_games(const Catalog& catalog, std::string* missing);
// Publishes the first table; false when one is published already or none can be built.
[[nodiscard]] bool first_run_games(const Catalog& catalog);
// Replaces the table while the launcher is open, keeping every run game at its index.
[[nodiscard]] bool put_run_games(const Catalog& catalog);

// The current table, never null (built from the built-in catalog on first use).
const RunGames* run_games();
const Catalog& catalog();
const std::vector<CatalogHome>& homes();
int game_count();
Game as_game(int i);
[[nodiscard]] bool find_game(const std::string& key, Game* out);

// These end the program for an index outside the table: a fault of the caller.
const CatalogGame& catalog_game(Game i);
const GameNames& game_names(Game i);
bool is_game_tag(Game i, const std::string& tag);

// For tests only: the next accessor use starts from no table again. Tables published so far
// stay alive, as references into them may still be held.
void forget_run_games_for_tests();

} // namespace upgrades::update
