/*
 * Builds and publishes the run's game table. build_run_games copies a catalog, places the six
 * fixed games at indices 0 to 5 in fixed_keys order, then fills the free slots up to max_run_games
 * with the other games in catalog order. Tables are published through an atomic pointer under one
 * mutex and are never freed, so readers load the pointer without a lock and their references stay
 * valid. put_run_games builds a replacement that keeps each current game at its index, and each
 * accessor goes through run_games, which builds a table from the built-in catalog when none is
 * published.
 */
#include "catalog/run_games.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "catalog/catalog_reader.h"
#include "catalog/sort_by_order.h"
#include "net/game_verdict.h"
#include "net/versions.h"

namespace upgrades::update {
namespace {

// The order matches Game's enumerators, so fixed_keys[i] is the key of the game with value i.
const char* const fixed_keys[fixed_game_count] = {"fl3", "jf", "fl1", "fl1r", "ewk", "ewkrm"};

bool is_fixed_key(const std::string& key)
{
    for (const char* fixed : fixed_keys) {
        if (key == fixed)
            return true;
    }
    return false;
}

// Never destroyed: references into its tables are held by threads that may outlive static
// destruction, so the tables go only with the process.
struct TableHolder {
    std::mutex mutex;
    // Stored with release and loaded with acquire, so a reader that sees the pointer also sees the
    // fully built table.
    std::atomic<const RunGames*> current{nullptr};
    // Owns each table ever published; nothing is removed, so old pointers stay valid.
    std::vector<std::unique_ptr<RunGames>> published;
};

TableHolder& holder()
{
    // Allocated once and never deleted, so no static destructor runs for it.
    static TableHolder* const the_holder = new TableHolder;
    return *the_holder;
}

void fill_names(RunGames& table)
{
    table.names.clear();
    // The pointers go into the strings of table.catalog, which nothing changes once the table is
    // published.
    for (const CatalogGame* game : table.games) {
        table.names.push_back({game->key.c_str(), game->name.c_str(), game->repo.c_str(), game->tag_prefix.c_str(),
                               game->program.c_str()});
    }
}

// Under the holder's mutex.
void publish(TableHolder& tables, std::unique_ptr<RunGames> table)
{
    tables.current.store(table.get(), std::memory_order_release);
    tables.published.push_back(std::move(table));
}

const RunGames& checked_table(Game i)
{
    const RunGames* table = run_games();
    // Going through int32 and then size_t turns a negative Game into a huge index, so it fails the
    // range check too.
    auto index = static_cast<std::size_t>(static_cast<std::int32_t>(i));
    if (index >= table->games.size()) {
        std::fprintf(stderr, "games catalog: no game %zu this run (%zu)\n", index, table->games.size());
        std::abort();
    }
    return *table;
}

} // namespace

const Catalog& builtin_catalog()
{
    // Read once on the first call under C++ static initialisation; a text that does not read ends
    // the program.
    static const Catalog catalog = [] {
        Catalog read;
        std::string error;
        if (!read_catalog(builtin_catalog_text(), &read, &error, nullptr)) {
            std::fprintf(stderr, "the built-in games catalog (games.json) cannot be read: %s\n", error.c_str());
            std::abort();
        }
        return read;
    }();
    return catalog;
}

RunGames* build_run_games(const Catalog& catalog, std::string* missing)
{
    auto table = std::make_unique<RunGames>();
    // Pointers go into this copy, which lives inside the heap-allocated RunGames and so keeps its
    // address.
    table->catalog = catalog;
    for (const char* key : fixed_keys) {
        const CatalogGame* found = nullptr;
        for (const CatalogGame& game : table->catalog.games) {
            if (game.key == key)
                found = &game; // should a key occur twice, the last one counts
        }
        if (found == nullptr) {
            if (missing != nullptr)
                *missing = key;
            return nullptr;
        }
        table->games.push_back(found);
    }
    // Non-fixed games fill slots 6 on in catalog order; with six fixed and six other games the
    // table holds ten, and the last two others are left out.
    for (const CatalogGame& game : table->catalog.games) {
        if (table->games.size() >= max_run_games)
            break;
        if (!is_fixed_key(game.key))
            table->games.push_back(&game);
    }
    fill_names(*table);
    // Ownership passes to the caller, who must publish or delete the table.
    return table.release();
}

bool first_run_games(const Catalog& catalog)
{
    TableHolder& tables = holder();
    std::lock_guard<std::mutex> lock(tables.mutex);
    // Refuses once any table exists, including one that run_games built on first use.
    if (tables.current.load(std::memory_order_acquire) != nullptr)
        return false;
    std::unique_ptr<RunGames> table(build_run_games(catalog, nullptr));
    if (!table)
        return false;
    publish(tables, std::move(table));
    return true;
}

bool put_run_games(const Catalog& catalog)
{
    TableHolder& tables = holder();
    std::lock_guard<std::mutex> lock(tables.mutex);
    const RunGames* current = tables.current.load(std::memory_order_acquire);
    // With nothing published there are no indices to keep, so this is a first table.
    if (current == nullptr) {
        std::unique_ptr<RunGames> table(build_run_games(catalog, nullptr));
        if (!table)
            return false;
        publish(tables, std::move(table));
        return true;
    }

    auto table = std::make_unique<RunGames>();
    table->catalog = catalog;
    std::vector<CatalogGame>& games = table->catalog.games;
    // No run game may disappear: one the new catalog lacks keeps its old record.
    for (const CatalogGame* old : current->games) {
        bool listed =
            std::any_of(games.begin(), games.end(), [&](const CatalogGame& game) { return game.key == old->key; });
        if (!listed)
            games.push_back(*old);
    }
    // Pointers are taken only after the sort and after every push_back, since reallocation or
    // reordering would leave earlier pointers dangling.
    sort_by_order(games);

    // A key the new catalog lists twice pushes two pointers here, which makes the size check below
    // fail.
    for (const CatalogGame* old : current->games) {
        for (const CatalogGame& game : games) {
            if (game.key == old->key)
                table->games.push_back(&game);
        }
    }
    // On a mismatch the current table stays published and unchanged.
    if (table->games.size() != current->games.size())
        return false;
    // New games fill the free slots in sorted order up to max_run_games; the pointer comparison
    // skips games already placed.
    for (const CatalogGame& game : games) {
        if (table->games.size() >= max_run_games)
            break;
        bool taken = std::any_of(table->games.begin(), table->games.end(),
                                 [&](const CatalogGame* in_table) { return in_table == &game; });
        if (!taken)
            table->games.push_back(&game);
    }
    fill_names(*table);
    publish(tables, std::move(table));
    return true;
}

const RunGames* run_games()
{
    TableHolder& tables = holder();
    // Fast path without the lock; the second check under the lock keeps two threads from both
    // building a table.
    if (const RunGames* table = tables.current.load(std::memory_order_acquire))
        return table;
    std::lock_guard<std::mutex> lock(tables.mutex);
    if (const RunGames* table = tables.current.load(std::memory_order_acquire))
        return table;
    std::string missing;
    // The built-in catalog must hold all six fixed games, or the program ends.
    std::unique_ptr<RunGames> table(build_run_games(builtin_catalog(), &missing));
    if (!table) {
        std::fprintf(stderr, "the built-in games catalog (games.json) has no %s\n", missing.c_str());
        std::abort();
    }
    const RunGames* built = table.get();
    publish(tables, std::move(table));
    return built;
}

const Catalog& catalog() { return run_games()->catalog; }

const std::vector<CatalogHome>& homes() { return run_games()->catalog.homes; }

int game_count() { return static_cast<int>(run_games()->games.size()); }

Game as_game(int i) { return static_cast<Game>(i); }

bool find_game(const std::string& key, Game* out)
{
    const RunGames* table = run_games();
    // The index found is the game's place in the table, which is its Game value.
    for (std::size_t i = 0; i < table->games.size(); ++i) {
        if (table->games[i]->key == key) {
            *out = as_game(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

const CatalogGame& catalog_game(Game i) { return *checked_table(i).games[static_cast<std::size_t>(i)]; }

const GameNames& game_names(Game i) { return checked_table(i).names[static_cast<std::size_t>(i)]; }

bool is_game_tag(Game i, const std::string& tag)
{
    return carries_game_tag(*checked_table(i).games[static_cast<std::size_t>(i)], tag);
}

void forget_run_games_for_tests()
{
    TableHolder& tables = holder();
    std::lock_guard<std::mutex> lock(tables.mutex);
    // Only the pointer is cleared: published tables stay alive, and the next run_games builds
    // afresh from the built-in catalog.
    tables.current.store(nullptr, std::memory_order_release);
}

} // namespace upgrades::update
