/*
 * Keeps each game's catalog pictures (badge, heading badge, card) in a cache folder and holds them
 * to the sha256 the catalog gives for them. fetch_catalog_art downloads a picture that is not
 * already cached with its digest from an "art/" folder beside the catalog's address. It keeps the
 * picture only when it is a PNG with that digest. check_catalog_art removes cached pictures that
 * have no digest or no longer match it. A picture of the same name in the assets folder is skipped
 * by both.
 */
#include "catalog/catalog_art.h"

#include <filesystem>

#include "catalog/catalog_files.h"
#include "catalog/run_games.h"
#include "common/log_line.h"
#include "common/settings.h"
#include "common/sha256.h"
#include "net/fetch.h"
#include "platform/file_ops.h"

namespace sdlfe {
namespace {

constexpr std::string_view png_signature{"\x89PNG\r\n\x1a\n", 8};

// Whether an entry of any kind is there; one whose status cannot be read counts as not there.
bool entry_exists(const std::string& path)
{
    std::error_code ec;
    // symlink_status makes a dangling link count as there; on an error the type is none, so it
    // counts as not there.
    std::filesystem::file_type type = std::filesystem::symlink_status(path, ec).type();
    return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

// A picture of the assets folder wins and is never fetched, checked or removed here.
bool is_shadowed(const std::string& assets, const std::string& name)
{
    return !assets.empty() && entry_exists(assets + "/" + name);
}

// More than the signature alone is needed: a body of only the eight signature bytes is refused.
bool is_png(const std::string& body) { return body.size() >= 9 && body.starts_with(png_signature); }

} // namespace

// Always the same three pairs of name and digest; a game without one of the pictures gives an
// empty name, which callers skip.
std::array<std::pair<std::string, std::string>, 3> catalog_art_of(const upgrades::update::CatalogGame& game)
{
    return {{{game.badge, game.badge_sha256},
             {game.heading_badge, game.heading_badge_sha256},
             {game.card, game.card_sha256}}};
}

void fetch_catalog_art(const upgrades::update::Catalog& catalog, const std::string& address, const std::string& folder,
                       const std::string& assets, bool local_only)
{
    std::size_t last_slash = address.rfind('/');
    if (address.empty() || last_slash == std::string::npos)
        return;
    const std::string art_base = address.substr(0, last_slash + 1) + "art/";
    const int seconds = static_cast<int>(setting(setting_index::art_seconds));

    for (const upgrades::update::CatalogGame& game : catalog.games) {
        for (const auto& [name, digest] : catalog_art_of(game)) {
            if (name.empty() || is_shadowed(assets, name))
                continue;
            if (digest.empty()) {
                log_line("catalog: art " + name + " not fetched: the catalog gives no sha256 for it");
                continue;
            }
            const std::string cached = folder + "/" + name;
            // A cached file that already matches is not fetched again, so a full cache costs only
            // hashing.
            if (sha256_file(cached) == digest)
                continue;
            std::string body;
            std::string error;
            if (!fetch_text(art_base + name, seconds, TextKind::art, body, error, local_only, NoCache::no)) {
                log_line("catalog: art " + name + " not fetched: " + error);
                continue;
            }
            if (!is_png(body)) {
                log_line("catalog: art " + name + " not fetched: not a PNG");
                continue;
            }
            // The body is checked in memory before it is written, so a wrong picture never reaches
            // the cache.
            if (sha256_hex(body.data(), body.size()) != digest) {
                log_line("catalog: art " + name + " not kept: not the catalog's sha256");
                continue;
            }
            (void)write_catalog_file(cached, body, error); // a picture left missing is tried again next time
        }
    }
}

void check_catalog_art(const CatalogCache& cache)
{
    const std::string folder = catalog_folder(cache);
    if (folder.empty())
        return;
    // Works from the catalog now loaded, not from one passed in as fetch_catalog_art does.
    for (const upgrades::update::CatalogGame& game : upgrades::update::catalog().games) {
        for (const auto& [name, digest] : catalog_art_of(game)) {
            if (name.empty() || is_shadowed(cache.assets, name))
                continue;
            const std::string cached = folder + "/" + name;
            if (!entry_exists(cached))
                continue;
            // With no digest the file goes even if present, as fetch_catalog_art would never have
            // kept it.
            if (!digest.empty() && sha256_file(cached) == digest)
                continue;
            std::string error;
            (void)qxkit::fileops::remove(cached, error);
            log_line("catalog: art " + name +
                     " in the cache: " + (digest.empty() ? "no sha256 for it" : "not its sha256") + ": removed");
        }
    }
}

} // namespace sdlfe
