/*
 * Saves, for each game outside the built-in catalog, the whole catalog text that listed it as a
 * file in the cache's kept folder, and later merges those saved records back into a catalog that
 * no longer lists them. write_kept_entry is the only writer; keep_catalog_entry and
 * keep_installed_entries decide which keys get which text. add_kept_entries reads the folder back
 * and deletes the file of any game the catalog lacks for which the cache's presence callback
 * answers empty. A kept text must pass check_catalog_text against cache.version, and its game
 * joins only when its family record can be found too.
 */
#include "catalog/kept_entries.h"

#include <algorithm>
#include <filesystem>

#include "catalog/catalog_fetch.h"
#include "catalog/catalog_files.h"
#include "catalog/catalog_in_use.h"
#include "catalog/fetched_catalog.h"
#include "catalog/run_games.h"
#include "catalog/sort_by_order.h"
#include "common/log_line.h"
#include "platform/file_ops.h"
#include "platform/whole_file.h"

namespace sdlfe {
namespace {

// The key becomes a file name "<key>.json", so its length is bounded here.
constexpr std::size_t max_kept_key = 63;

// For example "my-game_2" passes, "My Game" fails on the capital and the space, and "../x" fails
// on '.' and '/', so a key never leads out of the kept folder.
bool is_kept_key(const std::string& key)
{
    if (key.empty() || key.size() > max_kept_key)
        return false;
    return std::all_of(key.begin(), key.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; });
}

// Both keep_catalog_entry and keep_installed_entries skip games of the built-in catalog, so those
// never get a kept entry.
bool is_builtin_game(const std::string& key)
{
    const auto& games = upgrades::update::builtin_catalog().games;
    return std::any_of(games.begin(), games.end(),
                       [&](const upgrades::update::CatalogGame& game) { return game.key == key; });
}

// A cache without a presence callback counts every key as absent, so add_kept_entries deletes
// every kept file whose game the catalog lacks.
std::string installed_answer(const CatalogCache& cache, const std::string& key)
{
    return cache.presence ? cache.presence(key) : std::string();
}

// Linear search in which the first entry with the key wins, null when none has it; it serves games
// and families alike, as both have a key.
template <typename Entry> const Entry* find_key(const std::vector<Entry>& entries, const std::string& key)
{
    auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.key == key; });
    return found == entries.end() ? nullptr : &*found;
}

// The kept entries' keys, sorted by file name; empty when the folder cannot be listed.
std::vector<std::string> kept_keys(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overload reports a missing or unreadable folder through ec instead of
    // throwing.
    std::filesystem::directory_iterator entries(folder, ec);
    if (ec)
        return {};
    for (const auto& entry : entries) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".json")
            names.push_back(name);
    }
    // The iterator's order is unspecified, so sorting by name makes the reading order, and the
    // order of appended games before re-sorting, the same each run.
    std::sort(names.begin(), names.end());
    for (std::string& name : names)
        name.resize(name.size() - std::string_view(".json").size());
    return names;
}

} // namespace

void write_kept_entry(const CatalogCache& cache, const std::string& key, const std::string& text)
{
    if (!is_kept_key(key))
        return;
    const std::string folder = kept_folder(cache);
    const std::string path = folder + "/" + key + ".json";
    // Identical text skips both the write and the log line, so repeated calls leave no trace.
    if (read_whole_file(path) == text)
        return;
    std::string error;
    (void)qxkit::fileops::create_folder(folder, error); // when it fails, the write fails too
    if (!write_catalog_file(path, text, error))
        return; // the old entry, if any, stays
    log_line("catalog: " + key + "'s entry kept beside the cache");
}

void keep_catalog_entry(const CatalogCache& cache, const std::string& key)
{
    // Without a cache root there is no kept folder to write into.
    if (cache.root.empty() || is_builtin_game(key))
        return;
    // The entry is the whole catalog text in use, so it can later be read with the ordinary
    // catalog rules.
    std::string text = catalog_text_in_use();
    if (text.empty())
        return;
    upgrades::update::Catalog in_use;
    std::vector<std::string> warnings;
    std::string error;
    // The text is parsed first to be sure it really lists the key; its warnings and error are
    // discarded.
    if (upgrades::update::read_fetched_catalog(text, "unknown", &in_use, &warnings, &error) &&
        find_key(in_use.games, key) != nullptr) {
        write_kept_entry(cache, key, text);
    }
}

void keep_installed_entries(const CatalogCache& cache, const std::vector<upgrades::update::CatalogGame>& games,
                            const std::string& text)
{
    // Without a presence callback no game can count as installed, so nothing is written.
    if (cache.root.empty() || !cache.presence)
        return;
    for (const upgrades::update::CatalogGame& game : games) {
        if (is_builtin_game(game.key))
            continue;
        // A non-empty presence answer marks the game as present; add_kept_entries logs that same
        // answer.
        if (!cache.presence(game.key).empty())
            write_kept_entry(cache, game.key, text);
    }
}

bool add_kept_entries(const CatalogCache& cache, upgrades::update::Catalog& catalog)
{
    if (cache.root.empty())
        return false;
    const std::string folder = kept_folder(cache);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return false;

    bool added = false;
    for (const std::string& key : kept_keys(folder)) {
        // A game the catalog already lists wins over its kept copy, and that kept file is left on
        // disk.
        if (find_key(catalog.games, key) != nullptr)
            continue;
        const std::string path = folder + "/" + key + ".json";
        std::string answer = installed_answer(cache, key);
        // The removal's error is ignored; a file that could not be removed is met again on the
        // next call.
        if (answer.empty()) {
            std::string error;
            (void)qxkit::fileops::remove(path, error);
            log_line("catalog: " + key + " forgotten: not in the catalog, and not installed or linked here");
            continue;
        }
        upgrades::update::Catalog kept;
        // A kept text that fails the check stays on disk but adds nothing.
        if (!check_catalog_text(read_whole_file(path), cache.version, "kept " + key, kept))
            continue;
        const upgrades::update::CatalogGame* game = find_key(kept.games, key);
        if (game == nullptr)
            continue;
        // The family comes from the catalog or from the same kept text; a game whose family is in
        // neither is skipped, so each added game has its family in the catalog.
        if (find_key(catalog.families, game->family) == nullptr) {
            const upgrades::update::CatalogFamily* family = find_key(kept.families, game->family);
            if (family == nullptr)
                continue;
            // A second kept game of the same family then finds it in the catalog and adds no copy.
            catalog.families.push_back(*family);
        }
        catalog.games.push_back(*game);
        log_line("catalog: " + key + " kept: " + answer);
        added = true;
    }
    // Added entries sit at the end; the stable sort moves them into place by order, and on equal
    // orders the catalog's own entries stay ahead of them.
    if (added) {
        upgrades::update::sort_by_order(catalog.games);
        upgrades::update::sort_by_order(catalog.families);
    }
    return added;
}

} // namespace sdlfe
