/*
 * Tests reading a fetched catalog text and laying one catalog over another. Reading checks each
 * game against naming, repo, art, digest and launcher-version rules: a game that breaks one is
 * dropped with a single warning, and the read still succeeds. Only text that is no catalog object
 * makes the read fail. The overlay tests check that a fetched catalog takes effect only when its
 * revision is higher, and that games and families are then replaced by key. read_strict and
 * keys_of build and inspect catalogs through the fixture's JSON builders.
 */
#include "catalog/fetched_catalog.h"

#include <gtest/gtest.h>

#include "net/build_sources.h"
#include "tests/catalog/catalog_fixture.h"

namespace {

using namespace fl3test;
using upgrades::update::Catalog;
using upgrades::update::CatalogGame;

// Repos must lie under this account; rows build both accepted and rejected repo names from it, so
// they follow whatever owner the build sets.
const std::string owner = upgrades::update::build::catalog_repo_owner;

// One case of the rule table: a label for failure messages, a game, and the one warning expected,
// or empty when the game should survive.
struct RuleRow {
    const char* label;
    JsonObject game;
    std::string warning; // empty: the game is kept
};

// The fixture's plain game with one text field set, so each row changes only the field under test.
JsonObject game_with(const std::string& key, const std::string& field, const std::string& value)
{
    return game_object(key).text(field, value);
}

// A plain game whose key alone is `key`: its other names stay those of the key "g".
JsonObject keyed(const std::string& key) { return game_object("g").text("key", key); }

TEST(FetchedCatalog, drops_each_game_that_breaks_a_rule)
{
    JsonObject slash_asset = game_object("g");
    // Only the windows asset has the folder, so one bad asset among good ones is enough to drop
    // the game.
    slash_asset.set("assets", R"({"windows":"a/{tag}.zip","mac":"{tag}","linux":"{tag}"})");
    // The warning names the game by key, so rows that break the key rule need their own key in the
    // text.
    const auto not_plain = [](const std::string& key) {
        return "games (" + key + "): its key, program, tag prefix or an asset is not a plain name";
    };
    const std::string plain = not_plain("g");
    // Rows sit in pairs around each limit: a 97-byte key is dropped while 96 is kept; a 65-byte
    // card (61 + ".png") is dropped while "a.png" is kept; min_launcher 2.5.0 exceeds v2.4.1,
    // while 2.4.1 and 2.0 pass. The warning for owner + "/a/b" shows "a/b", so the owner prefix is
    // stripped before the name is judged.
    const RuleRow rows[] = {
        {"another account", game_with("g", "repo", "someone/g-qx"),
         "games (g): its repo someone/g-qx is not under " + owner},
        {"owner and nothing", game_with("g", "repo", owner + "/"), "games (g): its repo  is not a repo's name"},
        {"second slash", game_with("g", "repo", owner + "/a/b"), "games (g): its repo a/b is not a repo's name"},
        {"dot-dot repo", game_with("g", "repo", "a..b"), "games (g): its repo a..b is not a repo's name"},
        {"key of 97 bytes", keyed(std::string(97, 'k')),
         "games (" + std::string(97, 'k') + "): its key, program, tag prefix or an asset is not a plain name"},
        {"program with a dot", game_with("g", "program", "g.exe"), plain},
        {"tag prefix with a space", game_with("g", "tag_prefix", "g v"), plain},
        {"asset with a slash", slash_asset, plain},
        {"key with a dot", keyed("a.b"), not_plain("a.b")},
        {"key with a space", keyed("a b"), not_plain("a b")},
        {"newer launcher", game_with("g", "min_launcher", "2.5.0"),
         "games (g): it needs launcher 2.5.0 or newer (this is v2.4.1)"},
        {"upper-case png", game_with("g", "badge", "badge.PNG"), "games (g): its art is not a plain .png name"},
        {"card of 65 bytes", game_with("g", "card", std::string(61, 'c') + ".png"),
         "games (g): its art is not a plain .png name"},
        {"art in a folder", game_with("g", "heading_badge", "x/h.png"), "games (g): its art is not a plain .png name"},
        {"digest without card", game_with("g", "card_sha256", hex_key('a')),
         "games (g): an art's sha256 is not 64 hex digits, or names no art"},
        {"short digest", game_with("g", "badge_sha256", "abc"),
         "games (g): an art's sha256 is not 64 hex digits, or names no art"},
        {"owner and name", game_with("g", "repo", owner + "/g-qx"), ""},
        {"asset with tag and zip",
         game_object("g").set("assets", R"({"windows":"G-a_b-{tag}.zip","mac":"{tag}","linux":"{tag}"})"), ""},
        {"same launcher", game_with("g", "min_launcher", "2.4.1"), ""},
        {"older launcher", game_with("g", "min_launcher", "2.0"), ""},
        {"badge of five bytes", game_with("g", "badge", "a.png"), ""},
        // Any key of letters of either case, digits, '_' and '-' up to 96 bytes makes a safe name.
        {"key of 96 bytes", keyed(std::string(96, 'k')), ""},
        {"key with upper case", keyed("Fl3x"), ""},
        {"key beginning with a dash", keyed("-g"), ""},
        {"key beginning with an underscore", keyed("_g"), ""},
    };
    for (const RuleRow& row : rows) {
        // Family fl3 is listed so that a game obeying every rule raises no warning, as the kept
        // rows require.
        std::string text = catalog_object({family_object("fl3").json()}, {row.game.json()}).json();
        Catalog catalog;
        // Seeded with "stale" so the rows prove the reader replaces the list: kept rows expect it
        // empty, dropped rows exactly one entry.
        std::vector<std::string> warnings{"stale"};
        std::string error;
        // A broken game never fails the whole read; it only lands in warnings.
        ASSERT_TRUE(upgrades::update::read_fetched_catalog(text, "v2.4.1", &catalog, &warnings, &error)) << row.label;
        if (row.warning.empty()) {
            EXPECT_TRUE(warnings.empty()) << row.label << ": " << (warnings.empty() ? "" : warnings[0]);
            EXPECT_EQ(catalog.games.size(), 1u) << row.label;
        } else {
            EXPECT_EQ(warnings, std::vector<std::string>{row.warning}) << row.label;
            EXPECT_TRUE(catalog.games.empty()) << row.label;
        }
    }
}

TEST(FetchedCatalog, keeps_the_repositorys_own_name_and_lower_cases_digests)
{
    // An upper-case digest, to show that it is stored lower-case.
    JsonObject game = game_with("g", "repo", owner + "/g-qx").text("badge_sha256", hex_key('D'));
    std::string text =
        catalog_object({family_object("fl3").json()}, {game.json(), game_with("h", "min_launcher", "9.0").json()})
            .json();
    Catalog catalog;
    std::vector<std::string> warnings;
    std::string error;
    // Game h asks for launcher 9.0, which v2.4.1 would refuse, yet under "unknown" it stays.
    ASSERT_TRUE(upgrades::update::read_fetched_catalog(text, "unknown", &catalog, &warnings, &error));
    EXPECT_TRUE(warnings.empty()); // a launcher version without digits skips the launcher rule
    ASSERT_EQ(catalog.games.size(), 2u);
    // Stored without the "owner/" prefix.
    EXPECT_EQ(catalog.games[0].repo, "g-qx");
    EXPECT_EQ(catalog.games[0].badge_sha256, hex_key('d'));
}

TEST(FetchedCatalog, fails_only_when_the_text_is_no_catalog)
{
    Catalog catalog;
    std::vector<std::string> warnings;
    std::string error;
    // "[]" is valid JSON but not an object, so this is the one failing case, and it sets error.
    EXPECT_FALSE(upgrades::update::read_fetched_catalog("[]", "v2.4.1", &catalog, &warnings, &error));
    EXPECT_EQ(error, "not a catalog (an object)");
}

// EXPECT rather than ASSERT because the helper returns a value; warnings are discarded, so dropped
// games go unnoticed here.
Catalog read_strict(const std::string& text)
{
    Catalog catalog;
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_TRUE(upgrades::update::read_fetched_catalog(text, "v2.4.1", &catalog, &warnings, &error)) << error;
    return catalog;
}

// Keys in catalog order, so comparisons check order as well as content.
std::vector<std::string> keys_of(const Catalog& catalog)
{
    std::vector<std::string> keys;
    for (const CatalogGame& game : catalog.games)
        keys.push_back(game.key);
    return keys;
}

TEST(CatalogOverlay, keeps_the_base_unless_the_fetched_catalog_is_newer)
{
    JsonObject base_text = catalog_object({family_object("fl3").json()}, {game_object("a").json()}, 16);
    base_text.text("counts", "https://s.example.org/counts");
    base_text.set(
        "homes",
        json_list(
            {JsonObject().text("key", "a").text("releases", "https://a.example.com/{repo}").set("order", "1").json()}));
    Catalog base = read_strict(base_text.json());
    // Same revision, 16: the overlay leaves the base as it was and adds no warning.
    Catalog same = read_strict(catalog_object({family_object("fl3").json()}, {game_object("b").json()}, 16).json());
    std::vector<std::string> warnings;
    Catalog result = upgrades::update::overlay_catalog(base, same, &warnings);
    EXPECT_EQ(keys_of(result), std::vector<std::string>{"a"});
    EXPECT_TRUE(warnings.empty());

    // Revision 17 wins: its revision is taken, game b joins a, and the base's counts address is
    // not kept while its homes are.
    Catalog newer = read_strict(catalog_object({family_object("fl3").json()}, {game_object("b").json()}, 17).json());
    result = upgrades::update::overlay_catalog(base, newer, &warnings);
    EXPECT_EQ(result.revision, 17);
    EXPECT_EQ(keys_of(result), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(result.counts.empty());
    EXPECT_TRUE(result.has_homes);
    ASSERT_EQ(result.homes.size(), 1u);
    EXPECT_EQ(result.homes[0].key, "a");
}

TEST(CatalogOverlay, replaces_games_and_families_by_key)
{
    Catalog base = read_strict(catalog_object({family_object("fl3", 1).json(), family_object("old", 2).json()},
                                              {game_object("a", "fl3", 1).json(), game_object("b", "old", 2).json(),
                                               game_object("c", "fl3", 3).json()},
                                              16)
                                   .json());
    // Game a comes back in family old with a new number and the removed state.
    JsonObject moved = game_object("a", "old", 5).text("state", "removed");
    // Game d names family "gone", which neither catalog lists.
    Catalog fetched = read_strict(
        catalog_object({family_object("fl3", 9).json()},
                       {moved.json(), game_object("d", "gone", 0).json(), game_object("e", "old", 4).json()}, 20)
            .json());
    std::vector<std::string> warnings;
    Catalog result = upgrades::update::overlay_catalog(base, fetched, &warnings);
    // The family check runs against the merged families, so e and a resolve through the base's
    // "old".
    EXPECT_EQ(warnings, std::vector<std::string>{"games (d): its family gone is not listed"});
    // The third numbers run b 2, c 3, e 4, a 5, and the result follows that rising order, so the
    // replaced a moves from first to last.
    EXPECT_EQ(keys_of(result), (std::vector<std::string>{"b", "c", "e", "a"}));
    // A removed game stays in the list, marked by its state.
    EXPECT_EQ(result.games.back().state, CatalogGame::State::removed);
    ASSERT_EQ(result.families.size(), 2u);
    // Families also follow their numbers: old 2 before the fetched fl3 at 9, whose name comes from
    // the fixture.
    EXPECT_EQ(result.families[0].key, "old");
    EXPECT_EQ(result.families[1].key, "fl3");
    EXPECT_EQ(result.families[1].order, 9);
    EXPECT_EQ(result.families[1].name, "Family fl3");
}

} // namespace
