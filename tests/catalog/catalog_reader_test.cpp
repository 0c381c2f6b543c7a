#include "catalog/catalog_reader.h"

#include <gtest/gtest.h>

#include "tests/catalog/catalog_fixture.h"

namespace {

using namespace fl3test;
using upgrades::update::Catalog;
using upgrades::update::CatalogGame;

std::string fl3_family() { return family_object("fl3").json(); }

// A catalog with one family "fl3" and these games.
std::string one_family(const std::vector<std::string>& games) { return catalog_object({fl3_family()}, games).json(); }

// A one-family catalog whose single game fl3 has the given source list ("original" or "compact")
// holding one source.
std::string with_source(const std::string& list, const std::string& source_json)
{
    return one_family({game_object("fl3").set(list, json_list({source_json})).json()});
}

struct FailRow {
    const char* label;
    std::string text;
    std::string error;
};

TEST(CatalogReader, strict_failures_name_their_place)
{
    // Seven addresses, one over the limit of 6.
    std::string sources7 = json_list(std::vector<std::string>(7, quoted("https://a.example.org/x")));
    std::string home =
        JsonObject().text("key", "a").text("releases", "https://api.example.com/{repo}").set("order", "1").json();
    // One home with the given releases address, to test the address rule alone.
    auto homes_with = [&](const std::string& releases) {
        return catalog_object({}, {})
            .set("homes",
                 json_list({JsonObject().text("key", "a").text("releases", releases).set("order", "1").json()}))
            .json();
    };
    // Two homes with different keys but the same releases address; the second one is refused.
    std::string same_address =
        catalog_object({}, {})
            .set("homes", json_list({home, JsonObject()
                                               .text("key", "b")
                                               .text("releases", "https://api.example.com/{repo}")
                                               .set("order", "2")
                                               .json()}))
            .json();
    // The fourth game, index 3, lacks a title, so the error names both its place and its key ewh.
    std::string no_title_4th = one_family({game_object("fl3", "fl3", 1).json(), game_object("jf").json(),
                                           game_object("fl1").json(), game_object("ewh").drop("title").json()});
    // Without a key the error can only name the place: "games[3]: no key".
    std::string no_key_4th = one_family({game_object("fl3").json(), game_object("jf").json(), game_object("fl1").json(),
                                         game_object("ewh").drop("key").json()});
    // One byte over the 120 bytes names_at_the_limits_pass accepts.
    std::string long_name(121, 'a');

    // Some rows worth noting: hex keys of A and a count as the same key, so the second is a
    // duplicate; the "needs" error names no index; an empty game_min leaves two spaces in the
    // message; sizes of 0, negative, fractional, in exponent form or of 13 digits are all refused.
    const FailRow rows[] = {
        {"array", "[]", "not a catalog (an object)"},
        {"format 0", catalog_object({}, {}).set("catalog", "0").json(), "the catalog: catalog is not a version"},
        {"format 2", catalog_object({}, {}).set("catalog", "2").json(),
         "the catalog: a newer catalog format (2) than this launcher reads (1)"},
        {"no format", catalog_object({}, {}).drop("catalog").json(), "the catalog: no catalog number"},
        {"revision text", catalog_object({}, {}).set("revision", "\"3\"").json(),
         "the catalog: revision is not a number"},
        {"no families nor games", R"({"catalog":1})", "the catalog: no families list"},
        {"no games", R"({"catalog":1,"families":[]})", "the catalog: no games list"},
        {"five homes", catalog_object({}, {}).set("homes", json_list(std::vector<std::string>(5, home))).json(),
         "homes lists more than 4"},
        {"no homes", catalog_object({}, {}).set("homes", "[]").json(), "homes lists none (nothing could be asked)"},
        {"repo twice", homes_with("https://api.example.com/{repo}/{repo}"),
         "homes[0]: https://api.example.com/{repo}/{repo} is not https:// and a plain host with {repo} once"},
        {"no repo", homes_with("https://api.example.com/x"),
         "homes[0]: https://api.example.com/x is not https:// and a plain host with {repo} once"},
        {"plain http home", homes_with("http://api.example.com/{repo}"),
         "homes[0]: http://api.example.com/{repo} is not https:// and a plain host with {repo} once"},
        {"file home without test variables", homes_with("file:///srv/{repo}"),
         "homes[0]: file:///srv/{repo} is not https:// and a plain host with {repo} once"},
        {"same home address", same_address, "homes[1]: the home https://api.example.com/{repo} twice"},
        {"key in two cases",
         catalog_object({}, {}).set("next_keys", json_list({quoted(hex_key('A')), quoted(hex_key('a'))})).json(),
         "next_keys[1]: " + hex_key('a') + " is not a key (64 hex digits) or is there twice"},
        {"short key", catalog_object({}, {}).set("revoked_keys", json_list({"12"})).json(),
         "revoked_keys[0]: 12 is not a key (64 hex digits) or is there twice"},
        {"seven sources", catalog_object({}, {}).set("catalog_sources", sources7).json(),
         "catalog_sources is not a list of at most 6"},
        {"http counts", catalog_object({}, {}).text("counts", "http://x.example.org").json(),
         "counts: http://x.example.org is not an https:// address"},
        {"family twice", catalog_object({fl3_family(), fl3_family()}, {}).json(), "families[1]: the family fl3 twice"},
        {"family not an entry", catalog_object({"3"}, {}).json(), "families[0]: not an entry"},
        {"fourth game without title", no_title_4th, "games[3] (ewh): no title"},
        {"fourth game without key", no_key_4th, "games[3]: no key"},
        {"state soon", one_family({game_object("fl3").text("state", "soon").json()}),
         "games[0] (fl3): state soon is none of coming_soon, released, removed"},
        {"key twice", one_family({game_object("fl3").json(), game_object("fl3").json()}),
         "games[1] (fl3): the key twice"},
        {"family not listed", one_family({game_object("fl3", "other").json()}),
         "games[0] (fl3): its family other is not listed"},
        {"needs an unknown game", one_family({game_object("jf").set("needs", R"(["x"])").json()}),
         "games (jf): it needs x, which is not listed"},
        {"needs a number", one_family({game_object("jf").set("needs", "[1]").json()}),
         "games[0] (jf): needs holds a non-key"},
        {"empty text field", one_family({game_object("fl3").text("name", "").json()}),
         "games[0] (fl3): name is not a text"},
        {"optional field not a text", one_family({game_object("fl3").set("card", "5").json()}),
         "games[0] (fl3): card is not a text"},
        {"no assets", one_family({game_object("fl3").drop("assets").json()}), "games[0] (fl3): no assets"},
        {"asset without tag",
         one_family({game_object("fl3").set("assets", R"({"windows":"a.zip","mac":"{tag}","linux":"{tag}"})").json()}),
         "games[0] (fl3) assets: windows has no {tag}"},
        {"files without placeholder",
         one_family({game_object("fl3").set("files", R"({"windows":"a{tag}","mac":"b{tag}","linux":"c.zip"})").json()}),
         "games[0] (fl3): files linux is not a file name with {version} or {tag}"},
        {"files without mac",
         one_family({game_object("fl3").set("files", R"({"windows":"a{tag}","linux":"c{tag}"})").json()}),
         "games[0] (fl3): files has no mac"},
        {"panel as number", one_family({game_object("fl3").set("panel_before_release", "0").json()}),
         "games[0] (fl3): panel_before_release is not true or false"},
        {"five originals",
         one_family({game_object("fl3")
                         .set("original", json_list(std::vector<std::string>(5, source_object().json())))
                         .json()}),
         "games[0] (fl3): its original lists more than 4"},
        {"empty originals", one_family({game_object("fl3").set("original", "[]").json()}),
         "games[0] (fl3): its original is not a list of sources"},
        {"size missing", with_source("original", source_object().drop("size").json()),
         "games[0] (fl3): its original[0]: no size in bytes"},
        {"size 0", with_source("original", source_object().set("size", "0").json()),
         "games[0] (fl3): its original[0]: no size in bytes"},
        {"size -5", with_source("original", source_object().set("size", "-5").json()),
         "games[0] (fl3): its original[0]: no size in bytes"},
        {"size 1e9", with_source("original", source_object().set("size", "1e9").json()),
         "games[0] (fl3): its original[0]: no size in bytes"},
        {"size 2.5", with_source("original", source_object().set("size", "2.5").json()),
         "games[0] (fl3): its original[0]: no size in bytes"},
        {"size of 13 digits", with_source("original", source_object().set("size", "1234567890123").json()),
         "games[0] (fl3): its original[0]: no size in bytes"},
        {"empty game_min", with_source("compact", source_object().text("game_min", "").json()),
         "games[0] (fl3): its compact[0]: its game_min  is not a dotted version (\"1.7.0\")"},
        {"game_min 1..7", with_source("compact", source_object().text("game_min", "1..7").json()),
         "games[0] (fl3): its compact[0]: its game_min 1..7 is not a dotted version (\"1.7.0\")"},
        {"game_min .1", with_source("compact", source_object().text("game_min", ".1").json()),
         "games[0] (fl3): its compact[0]: its game_min .1 is not a dotted version (\"1.7.0\")"},
        {"game_min 1.", with_source("compact", source_object().text("game_min", "1.").json()),
         "games[0] (fl3): its compact[0]: its game_min 1. is not a dotted version (\"1.7.0\")"},
        {"http download", with_source("original", source_object().text("url", "http://a.example.org/x").json()),
         "games[0] (fl3): its original[0]: http://a.example.org/x is not an https:// address"},
        {"short digest", with_source("original", source_object().text("sha256", "abc").json()),
         "games[0] (fl3): its original[0]: its sha256 is not 64 hex digits"},
        {"name of 121 bytes", with_source("original", source_object().text("name", long_name).json()),
         "games[0] (fl3): its original[0]: its name " + long_name + " is not a plain file name"},
        {"name with a leading dot", with_source("original", source_object().text("name", ".zip").json()),
         "games[0] (fl3): its original[0]: its name .zip is not a plain file name"},
        {"name with a slash", with_source("original", source_object().text("name", "a/b.zip").json()),
         "games[0] (fl3): its original[0]: its name a/b.zip is not a plain file name"},
        {"name with two dots", with_source("original", source_object().text("name", "a..zip").json()),
         "games[0] (fl3): its original[0]: its name a..zip is not a plain file name"},
        {"source not an entry", with_source("original", "\"x\""), "games[0] (fl3): its original[0]: not an entry"},
    };
    for (const FailRow& row : rows) {
        Catalog catalog;
        catalog.revision = 99;
        std::string error;
        // nullptr for warnings selects strict mode.
        EXPECT_FALSE(upgrades::update::read_catalog(row.text, &catalog, &error, nullptr)) << row.label;
        EXPECT_EQ(error, row.error) << row.label;
    }
}

TEST(CatalogReader, json_faults_give_the_readers_message_in_both_modes)
{
    // An empty text and a valid object followed by extra text; both must fail in lenient mode too,
    // with a byte position.
    const std::string texts[] = {"", "{\"catalog\":1,\"families\":[],\"games\":[]} x"};
    for (const std::string& text : texts) {
        Catalog catalog;
        std::string error;
        std::vector<std::string> warnings;
        EXPECT_FALSE(upgrades::update::read_catalog(text, &catalog, &error, &warnings)) << text;
        EXPECT_NE(error.find(" at byte "), std::string::npos) << error;
    }
    std::string error;
    Catalog catalog;
    EXPECT_FALSE(upgrades::update::read_catalog(texts[1], &catalog, &error, nullptr));
    // In strict mode the trailing text gives "text after the value at byte ...".
    EXPECT_EQ(error.rfind("text after the value at byte ", 0), 0u) << error;
}

struct LenientRow {
    const char* label;
    std::string text;
    std::vector<std::string> warnings;
    std::vector<std::string> game_keys;
};

TEST(CatalogReader, lenient_mode_leaves_out_broken_parts_with_a_warning)
{
    std::string home =
        JsonObject().text("key", "a").text("releases", "https://api.example.com/{repo}").set("order", "1").json();
    std::string sources7 = json_list(std::vector<std::string>(7, quoted("https://a.example.org/x")));
    // Rows: too many homes keep the built-in homes, a family without a name warns yet game x is
    // still read, a duplicate key drops the second game, bad files or a bad source drop only that
    // part, and a game without assets is left out while b stays. An unlisted family or need gives
    // no warning at all here.
    const LenientRow rows[] = {
        {"five homes",
         catalog_object({}, {}).set("homes", json_list(std::vector<std::string>(5, home))).json(),
         {"homes lists more than 4 (the built-in homes kept)"},
         {}},
        {"seven sources",
         catalog_object({}, {}).set("catalog_sources", sources7).json(),
         {"catalog_sources is not a list of at most 6 (left out)"},
         {}},
        {"bad counts",
         catalog_object({}, {}).set("counts", "3").json(),
         {"counts: 3 is not an https:// address (left out)"},
         {}},
        {"family without name",
         catalog_object({family_object("a").json(), family_object("b").drop("name").json()},
                        {game_object("x", "b").json()})
             .json(),
         {"families[1]: no name"},
         {"x"}},
        {"key twice",
         one_family({game_object("fl3", "fl3", 1).json(), game_object("fl3", "fl3", 0).json()}),
         {"games[1] (fl3): the key twice"},
         {"fl3"}},
        {"needs and family not listed",
         one_family({game_object("jf", "other").set("needs", R"(["x"])").json()}),
         {},
         {"jf"}},
        {"bad files keep the game",
         one_family({game_object("fl3").set("files", R"({"windows":"a{tag}","mac":"b{tag}","linux":"c.zip"})").json()}),
         {"games[0] (fl3): files linux is not a file name with {version} or {tag} (left out, the game kept)"},
         {"fl3"}},
        {"bad original keeps the game",
         with_source("original", source_object().set("size", "0").json()),
         {"games[0] (fl3): its original[0]: no size in bytes (left out, the game kept)"},
         {"fl3"}},
        {"game without assets",
         one_family({game_object("a").drop("assets").json(), game_object("b").json()}),
         {"games[0] (a): no assets"},
         {"b"}},
    };
    for (const LenientRow& row : rows) {
        Catalog catalog;
        std::string error;
        // The list starts with "earlier", so the check proves warnings are appended, not replaced.
        std::vector<std::string> warnings{"earlier"};
        ASSERT_TRUE(upgrades::update::read_catalog(row.text, &catalog, &error, &warnings))
            << row.label << ": " << error;
        EXPECT_TRUE(error.empty()) << row.label;
        std::vector<std::string> expected{"earlier"};
        expected.insert(expected.end(), row.warnings.begin(), row.warnings.end());
        EXPECT_EQ(warnings, expected) << row.label;
        std::vector<std::string> keys;
        for (const CatalogGame& game : catalog.games)
            keys.push_back(game.key);
        EXPECT_EQ(keys, row.game_keys) << row.label;
        // No row gives usable homes, sources or counts, so each stays unset.
        EXPECT_FALSE(catalog.has_homes) << row.label;
        EXPECT_TRUE(catalog.catalog_sources.empty()) << row.label;
        EXPECT_TRUE(catalog.counts.empty()) << row.label;
    }
}

TEST(CatalogReader, reads_every_field)
{
    JsonObject game = game_object("fl3", "fl3", 3);
    // Upper-case hex is kept here; only the fetched-catalog rules lower-case it.
    game.text("card", "card_fl3.png")
        .text("badge_sha256", hex_key('B'))
        .text("section", "S")
        .set("needs", R"(["jf","jf"])");
    game.set("panel_before_release", "false")
        .set("files", R"({"windows":"W-v{version}.zip","mac":"M-{tag}","linux":"L-{tag}"})");
    // A bad game_min in an original does not fail the read: it is read as empty, while compact
    // keeps "1.7.0".
    game.set("original", json_list({source_object().text("game_min", "bad").text("note", "n").json()}));
    game.set("compact",
             json_list({source_object("C.zip").text("game_min", "1.7.0").set("size", "999999999999").json()}));
    // An unknown member such as "report" is ignored.
    game.set("order", "3").set("report", "\"ignored\"");
    // The {count} query part is accepted, and the two homes come back sorted by order, so "a" is
    // first.
    std::string home1 = JsonObject()
                            .text("key", "b")
                            .text("releases", "https://b.example.com/{repo}?n={count}")
                            .set("order", "2")
                            .json();
    std::string home2 =
        JsonObject().text("key", "a").text("releases", "https://a.example.com/{repo}").set("order", "1").json();
    // jf's family order -1 puts it before fl3's 1, and the catalog revision is 7.
    JsonObject text = catalog_object({fl3_family(), family_object("jf", -1).json()},
                                     {game.json(), game_object("jf", "jf", 1).json()}, 7);
    // The format 1.9 is read as 1.
    text.set("catalog", "1.9").set("homes", json_list({home1, home2}));
    text.set("catalog_sources", json_list({quoted("https://s.example.org/games.json")}));
    // The upper-case next key is stored lower-cased, as checked below.
    text.set("next_keys", json_list({quoted(hex_key('C'))})).set("counts", quoted("https://s.example.org/counts"));
    // The first of two members with one name counts.
    std::string whole = text.json();
    // Appends a second revision 8 after the first revision 7; the read keeps 7.
    whole.insert(whole.size() - 1, ",\"revision\":8");

    Catalog catalog;
    std::string error;
    ASSERT_TRUE(upgrades::update::read_catalog(whole, &catalog, &error, nullptr)) << error;
    EXPECT_EQ(catalog.catalog, 1);
    EXPECT_EQ(catalog.revision, 7);
    ASSERT_EQ(catalog.homes.size(), 2u);
    EXPECT_TRUE(catalog.has_homes);
    EXPECT_EQ(catalog.homes[0].key, "a");
    EXPECT_EQ(catalog.families[0].key, "jf");
    EXPECT_EQ(catalog.next_keys, std::vector<std::string>{hex_key('c')});
    EXPECT_EQ(catalog.counts, "https://s.example.org/counts");
    ASSERT_EQ(catalog.games.size(), 2u);
    // Games sort by order: jf at 1 comes before fl3 at 3.
    EXPECT_EQ(catalog.games[0].key, "jf");
    const CatalogGame& fl3 = catalog.games[1];
    EXPECT_EQ(fl3.order, 3);
    EXPECT_EQ(fl3.card, "card_fl3.png");
    EXPECT_EQ(fl3.badge_sha256, hex_key('B')); // lower-cased only by the fetched-catalog rules
    EXPECT_EQ(fl3.needs, (std::vector<std::string>{"jf", "jf"}));
    EXPECT_FALSE(fl3.panel_before_release);
    EXPECT_EQ(fl3.files[CatalogGame::files_windows], "W-v{version}.zip");
    // Only windows, mac and linux were given, so the setup slot stays empty.
    EXPECT_TRUE(fl3.files[CatalogGame::files_windows_setup].empty());
    // assets[2] holds the linux asset.
    EXPECT_EQ(fl3.assets[2], "fl3-{tag}-x86_64.AppImage");
    ASSERT_EQ(fl3.original.size(), 1u);
    EXPECT_TRUE(fl3.original[0].game_min.empty());
    EXPECT_EQ(fl3.original[0].note, "n");
    EXPECT_EQ(fl3.original[0].size, 1234u);
    ASSERT_EQ(fl3.compact.size(), 1u);
    EXPECT_EQ(fl3.compact[0].game_min, "1.7.0");
    EXPECT_EQ(fl3.compact[0].size, 999999999999u);
}

TEST(CatalogReader, sorts_stably_by_order_and_takes_the_first_of_two_members)
{
    std::string first_order = game_object("b", "fl3", 0).json();
    // b's first order is 0 and the appended -5 is ignored.
    first_order.insert(first_order.size() - 1, ",\"order\":-5");
    std::string text = one_family({game_object("a", "fl3", 0).json(), first_order, game_object("c", "fl3", -1).json(),
                                   game_object("d", "fl3", 0).json()});
    Catalog catalog;
    std::string error;
    ASSERT_TRUE(upgrades::update::read_catalog(text, &catalog, &error, nullptr)) << error;
    std::vector<std::string> keys;
    for (const CatalogGame& game : catalog.games)
        keys.push_back(game.key);
    // c at -1 leads; a, b and d all have order 0 and keep their listed order, so the sort is
    // stable.
    EXPECT_EQ(keys, (std::vector<std::string>{"c", "a", "b", "d"}));
}

TEST(CatalogReader, empty_lists_and_defaults)
{
    Catalog catalog;
    std::string error;
    ASSERT_TRUE(upgrades::update::read_catalog(R"({"catalog":1,"families":[],"games":[]})", &catalog, &error, nullptr));
    // A missing revision reads as 0 and no homes leaves has_homes false.
    EXPECT_EQ(catalog.revision, 0);
    EXPECT_FALSE(catalog.has_homes);
    ASSERT_TRUE(upgrades::update::read_catalog(one_family({game_object("fl3").json()}), &catalog, &error, nullptr));
    // panel_before_release defaults to true when the game omits it.
    EXPECT_TRUE(catalog.games[0].panel_before_release);
    EXPECT_EQ(catalog.games[0].state, CatalogGame::State::released);
}

TEST(CatalogReader, names_at_the_limits_pass)
{
    // 120 bytes, spaces, parentheses, an apostrophe, a trailing space and a trailing dot all pass,
    // unlike a leading dot, a slash or "..".
    const std::string names[] = {std::string(120, 'a'), "Game (1999), disc 1's.zip ", "game.zip."};
    for (const std::string& name : names) {
        Catalog catalog;
        std::string error;
        EXPECT_TRUE(upgrades::update::read_catalog(with_source("original", source_object().text("name", name).json()),
                                                   &catalog, &error, nullptr))
            << name << ": " << error;
    }
}

TEST(CatalogReader, file_addresses_only_while_a_test_variable_is_set)
{
    std::string homes =
        catalog_object({}, {})
            .set("homes",
                 json_list(
                     {JsonObject().text("key", "a").text("releases", "file:///srv/{repo}").set("order", "1").json()}))
            .json();
    std::string download = with_source("original", source_object().text("url", "file:///srv/x.zip").json());
    Catalog catalog;
    std::string error;
    {
        ScopedEnv api("FL3_GAMES_API", std::nullopt);
        ScopedEnv sources("FL3_SOURCES_FILE", "/x/sources.json");
        EXPECT_TRUE(upgrades::update::read_catalog(homes, &catalog, &error, nullptr)) << error;
        EXPECT_FALSE(upgrades::update::read_catalog(download, &catalog, &error, nullptr));
    }
    {
        ScopedEnv api("FL3_GAMES_API", "");
        ScopedEnv sources("FL3_SOURCES_FILE", std::nullopt);
        EXPECT_TRUE(upgrades::update::read_catalog(homes, &catalog, &error, nullptr)) << error;
        EXPECT_TRUE(upgrades::update::read_catalog(download, &catalog, &error, nullptr)) << error;
        std::string dotted = catalog_object({}, {})
                                 .set("homes", json_list({JsonObject()
                                                              .text("key", "a")
                                                              .text("releases", "file:///srv/../{repo}")
                                                              .set("order", "1")
                                                              .json()}))
                                 .json();
        EXPECT_FALSE(upgrades::update::read_catalog(dotted, &catalog, &error, nullptr));
    }
}

} // namespace
