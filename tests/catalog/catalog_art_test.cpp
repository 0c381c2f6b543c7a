#include "catalog/catalog_art.h"

#include <gtest/gtest.h>

#include "catalog/catalog_fetch.h"
#include "common/sha256.h"
#include "tests/catalog/catalog_cache_fixture.h"

namespace {

using namespace fl3test;
using upgrades::update::CatalogGame;

// The eight-byte PNG signature that every served picture here starts with, except the GIF row. The
// length is given explicitly so all eight bytes are kept.
const std::string png_start("\x89PNG\r\n\x1a\n", 8);

// The sha256 of the bytes in hex, the form the catalog's digest fields hold in these tests.
std::string digest_of(const std::string& bytes) { return sdlfe::sha256_hex(bytes.data(), bytes.size()); }

// A catalog game with only a key, a badge name and a badge digest; every other field keeps its
// default.
CatalogGame art_game(const std::string& key, const std::string& badge, const std::string& digest)
{
    CatalogGame game;
    game.key = key;
    game.badge = badge;
    game.badge_sha256 = digest;
    return game;
}

class CatalogArt : public CatalogCacheTest {
protected:
    // The rows expect an empty answer where nothing was kept under that name.
    std::string cached(const std::string& name) const { return read_file(std::filesystem::path(folder()) / name); }
    bool is_cached(const std::string& name) const
    {
        return std::filesystem::exists(std::filesystem::path(folder()) / name);
    }
};

TEST_F(CatalogArt, only_a_png_with_the_catalogs_digest_is_kept)
{
    const std::string good = png_start + "good picture";
    const std::string nine = png_start + "x";
    const std::string other = png_start + "another picture";
    struct Row {
        const char* label;
        std::string name;
        std::string served; // empty: nothing is served
        std::string digest;
        std::string line; // empty: nothing is logged
        std::string kept; // what the cache holds afterwards; empty: nothing
    } rows[] = {
        {"a good picture", "good.png", good, digest_of(good), "", good},
        {"nine bytes", "nine.png", nine, digest_of(nine), "", nine},
        {"another digest", "other.png", other, digest_of(good),
         "fl3: launcher: catalog: art other.png not kept: not the catalog's sha256", ""},
        {"only the signature", "eight.png", png_start, digest_of(png_start),
         "fl3: launcher: catalog: art eight.png not fetched: not a PNG", ""},
        {"not a png", "text.png", "GIF89a....", digest_of("GIF89a...."),
         "fl3: launcher: catalog: art text.png not fetched: not a PNG", ""},
        {"no digest", "plain.png", good, "",
         "fl3: launcher: catalog: art plain.png not fetched: the catalog gives no sha256 for it", ""},
    };
    upgrades::update::Catalog catalog;
    for (const Row& row : rows) {
        // The badge name also serves as the game key, so each row is its own game. Its picture is
        // served at served/art/<name>, beside served/games.json.
        catalog.games.push_back(art_game(row.name, row.name, row.digest));
        write_file(dir / ("served/art/" + row.name), row.served);
    }
    std::filesystem::create_directories(folder());
    testing::internal::CaptureStdout();
    sdlfe::fetch_catalog_art(catalog, "file://" + dir.str() + "/served/games.json", folder(), cache.assets, true);
    std::vector<std::string> lines = lines_of(testing::internal::GetCapturedStdout());
    for (const Row& row : rows) {
        // The "nine bytes" row shows one byte after the signature is enough. "only the signature",
        // at exactly eight bytes, is refused as not a PNG.
        EXPECT_EQ(cached(row.name), row.kept) << row.label;
        if (!row.line.empty())
            EXPECT_NE(std::find(lines.begin(), lines.end(), row.line), lines.end()) << row.label;
        // No .part leftover may remain for any row, whether its picture was kept or refused.
        EXPECT_FALSE(is_cached(row.name + ".part")) << row.label;
    }
    // Four lines: one for each refused row; the two kept pictures log nothing.
    EXPECT_EQ(lines.size(), 4u);
}

TEST_F(CatalogArt, shadowed_cached_and_missing_pictures)
{
    const std::string good = png_start + "good picture";
    // A picture shipped in assets shadows the served one. It is not fetched even though the
    // shipped file is not a PNG and the served one would pass.
    write_file(dir / "assets/shipped.png", "not even a png");
    write_file(dir / "served/art/shipped.png", good);
    write_file(std::filesystem::path(folder()) / "have.png", good);
    // A picture already in the cache is not fetched again, so the changed server copy never
    // replaces it.
    write_file(dir / "served/art/have.png", png_start + "changed on the server");
    upgrades::update::Catalog catalog;
    catalog.games = {art_game("a", "shipped.png", digest_of(good)), art_game("b", "have.png", digest_of(good)),
                     art_game("c", "missing.png", digest_of(good))};
    CatalogGame only_badge = art_game("d", "have.png", digest_of(good));
    only_badge.card_sha256 = digest_of(good); // no card name: nothing to fetch for it
    catalog.games.push_back(only_badge);

    testing::internal::CaptureStdout();
    sdlfe::fetch_catalog_art(catalog, "file://" + dir.str() + "/served/games.json", folder(), cache.assets, true);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(is_cached("shipped.png"));
    EXPECT_EQ(cached("have.png"), good);
    // Only missing.png logs. Game d names have.png a second time and adds nothing, and its card
    // digest without a card name fetches nothing.
    ASSERT_EQ(lines_of(output).size(), 1u) << output;
    EXPECT_EQ(lines_of(output)[0].rfind("fl3: launcher: catalog: art missing.png not fetched: ", 0), 0u) << output;

    // An address without '/' names no art folder; outside a local-only fetch file:// art is refused.
    testing::internal::CaptureStdout();
    sdlfe::fetch_catalog_art(catalog, "games.json", folder(), cache.assets, true);
    // Nothing is logged at all, not even for missing.png, since no art folder can be derived.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    sdlfe::fetch_catalog_art(catalog, "file://" + dir.str() + "/served/games.json", folder(), cache.assets, false);
    EXPECT_TRUE(has_line(testing::internal::GetCapturedStdout(),
                         "fl3: launcher: catalog: art missing.png not fetched: not an https address"));
}

TEST_F(CatalogArt, the_check_removes_what_the_catalog_in_use_does_not_vouch_for)
{
    const std::string good = png_start + "good picture";
    // The built-in catalog's first game is the template. Added games keep its other fields, with
    // heading badge and card cleared so only the badge is judged. first_run_games then makes this
    // catalog the one in use, which check_catalog_art reads from the cache.
    upgrades::update::Catalog catalog = upgrades::update::builtin_catalog();
    auto add = [&](const std::string& key, const std::string& badge, const std::string& digest) {
        CatalogGame game = catalog.games[0];
        game.key = key;
        game.badge = badge;
        game.badge_sha256 = digest;
        game.heading_badge.clear();
        game.card.clear();
        catalog.games.push_back(game);
    };
    add("a", "right.png", digest_of(good));
    add("b", "changed.png", digest_of(good));
    add("c", "undigested.png", "");
    add("d", "shipped.png", digest_of(good));
    ASSERT_TRUE(upgrades::update::first_run_games(catalog));
    // unnamed.png is a picture no game names, and it must survive the check.
    for (const char* name : {"right.png", "changed.png", "undigested.png", "shipped.png", "unnamed.png"}) {
        write_file(std::filesystem::path(folder()) / name, good);
    }
    // changed.png gets one extra byte, so its digest no longer matches the catalog's.
    write_file(std::filesystem::path(folder()) / "changed.png", good + "!");
    write_file(dir / "assets/shipped.png", "shipped");
    testing::internal::CaptureStdout();
    sdlfe::check_catalog_art(cache);
    // Only the digest mismatch and the game without a digest are removed and logged. The matching
    // picture, the one shadowed by a shipped asset, and the one no game names are left in the
    // cache.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "fl3: launcher: catalog: art changed.png in the cache: not its sha256: removed\n"
              "fl3: launcher: catalog: art undigested.png in the cache: no sha256 for it: removed\n");
    EXPECT_TRUE(is_cached("right.png"));
    EXPECT_FALSE(is_cached("changed.png"));
    EXPECT_FALSE(is_cached("undigested.png"));
    EXPECT_TRUE(is_cached("shipped.png"));
    EXPECT_TRUE(is_cached("unnamed.png"));
}

TEST_F(CatalogArt, a_fetched_catalog_brings_its_art_from_beside_it)
{
    const std::string picture = png_start + "a new game's badge";
    // The catalog gives only a badge digest for newgame. The test expects the picture under
    // badge_newgame.png, served from served/art beside the published games.json.
    JsonObject game = game_object("newgame", "fl3", 9).text("badge_sha256", digest_of(picture));
    const std::string text = signed_catalog_object(20, {game.json()}).json();
    std::string address = publish("games.json", text);
    write_file(dir / "served/art/badge_newgame.png", picture);
    ScopedEnv url("FL3_CATALOG_URL", address);
    testing::internal::CaptureStdout();
    // Taking a fetched catalog also fetches its art, so the picture is cached with it.
    ASSERT_TRUE(sdlfe::fetch_catalog(cache, true));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(cached("badge_newgame.png"), picture);

    // The same revision again: the cache is kept, and its art is fetched anew when it went missing.
    std::filesystem::remove(std::filesystem::path(folder()) / "badge_newgame.png");
    testing::internal::CaptureStdout();
    // false because the revision is not newer.
    EXPECT_FALSE(sdlfe::fetch_catalog(cache, true));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(cached("badge_newgame.png"), picture);
}

} // namespace
