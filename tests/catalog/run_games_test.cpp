/*
 * Checks the table of games the program uses for a run: the built-in catalog's exact contents, the
 * keys and names of the table's entries, how a game's release tags are recognised, and how a table
 * is built from a catalog or replaced by a newer one. The fixture clears the table before and
 * after each test, so the first call that needs it builds it from the built-in catalog. Test
 * catalogs are JSON from the fixture helpers, parsed with read_catalog and then passed to the
 * table functions. Death tests run in threadsafe style, and MemoryFile supplies catalog text
 * through FL3_BUILTIN_CATALOG_FILE.
 */
#include "catalog/run_games.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include "catalog/catalog_reader.h"
#include "support/scoped_env.h"
#include "tests/catalog/catalog_fixture.h"

namespace {

using namespace fl3test;
using upgrades::update::as_game;
using upgrades::update::Catalog;
using upgrades::update::CatalogGame;
using upgrades::update::Game;

class RunGames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In threadsafe style the child starts a fresh process and runs this test up to the death
        // statement. It therefore builds its own table from whatever catalog file the environment
        // names at that moment, and does not inherit the parent's table.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // Drops any table an earlier test left behind, so game_count and the other lookups build
        // it again from the built-in catalog on first use.
        upgrades::update::forget_run_games_for_tests();
    }
    // Clears again on the way out, so a table put by put_run_games or first_run_games here never
    // reaches the next test.
    void TearDown() override { upgrades::update::forget_run_games_for_tests(); }
};

// A file that lives only in memory. A death test's child runs the test again up to the statement
// that ends it, so a file it wrote on disk would outlive it.
class MemoryFile {
public:
    // MFD_CLOEXEC keeps the descriptor out of any program this process executes. A death test's
    // child therefore makes its own file when it runs the test again.
    explicit MemoryFile(const std::string& text) : fd(memfd_create("fl3test", MFD_CLOEXEC))
    {
        EXPECT_GE(fd, 0);
        // Writing moves this descriptor's offset to the end. A reader that opens path() gets a new
        // open file that starts at offset 0.
        EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    ~MemoryFile() { ::close(fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // The name is valid only in this process and only while fd is open, so a reader must open it
    // before the MemoryFile is destroyed.
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd); }

private:
    int fd;
};

// Wraps the given game objects in a catalog with a single fl3 family and parses it. On a parse
// failure the test fails with the reader's message, and whatever read_catalog left in the catalog
// is returned.
Catalog read_games(const std::vector<std::string>& games)
{
    Catalog catalog;
    std::string error;
    EXPECT_TRUE(upgrades::update::read_catalog(catalog_object({family_object("fl3").json()}, games).json(), &catalog,
                                               &error, nullptr))
        << error;
    return catalog;
}

// Lists the keys of the current table in index order. Calling game_count first builds the table
// from the built-in catalog if none exists yet.
std::vector<std::string> table_keys()
{
    std::vector<std::string> keys;
    for (int i = 0; i < upgrades::update::game_count(); ++i)
        keys.push_back(upgrades::update::game_names(as_game(i)).key);
    return keys;
}

// Expected fields of one built-in game. A null section means the section of the game at index 3,
// which is read at run time rather than written out. Empty size lists mean the game has no
// original or compact sources.
struct BuiltinRow {
    const char* key;
    const char* family;
    int order;
    CatalogGame::State state;
    const char* name;
    const char* repo;
    const char* tag_prefix;
    const char* program;
    const char* min_launcher;
    const char* badge;
    const char* section;
    const char* heading;
    const char* button;
    const char* windows_asset;
    const char* linux_asset;
    std::vector<std::uint64_t> original_sizes;
    std::vector<std::uint64_t> compact_sizes;
};

TEST_F(RunGames, the_built_in_catalog_holds_the_seven_games)
{
    const Catalog& builtin = upgrades::update::builtin_catalog();
    EXPECT_EQ(builtin.catalog, 1);
    EXPECT_EQ(builtin.revision, 16);
    ASSERT_EQ(builtin.homes.size(), 2u);
    // Only the first home's releases address carries a {count} placeholder; the second has none
    // and is checked for a literal 40 instead.
    EXPECT_NE(builtin.homes[0].releases.find("{count}"), std::string::npos);
    EXPECT_EQ(builtin.homes[1].releases.find("{count}"), std::string::npos);
    EXPECT_NE(builtin.homes[1].releases.find("40"), std::string::npos);
    EXPECT_EQ(builtin.catalog_sources.size(), 3u);
    EXPECT_FALSE(builtin.counts.empty());
    ASSERT_EQ(builtin.families.size(), 4u);
    EXPECT_EQ(builtin.families[2].name, "The Ember Warden's Kindling");
    EXPECT_EQ(builtin.families[3].key, "harrowing");

    const BuiltinRow rows[] = {
        {"fl3",
         "fl3",
         1,
         CatalogGame::State::released,
         "Ferrolance 3",
         "ferro3-qx",
         "v",
         "fl3",
         "1.5.2",
         "badge_fl3.png",
         "BUILT ON FERROLANCE 3",
         "FERROLANCE 3",
         "FERROLANCE 3",
         "FL3-alone-{tag}-win64.zip",
         "FL3-alone-{tag}-x86_64.AppImage",
         {624970304},
         {310194616}},
        {"jf",
         "fl3",
         2,
         CatalogGame::State::released,
         "Jackal's Fen",
         "ferro3-jf-qx",
         "jf-v",
         "fl3jf",
         "1.5.2",
         "badge_jf.png",
         "BUILT ON FERROLANCE 3",
         "FERROLANCE 3: JACKAL'S FEN",
         "JACKAL'S FEN",
         "fl3jf-{tag}-win64.zip",
         "JF-Vidarod-{tag}-x86_64.AppImage",
         {323446564},
         {167214200}},
        {"fl1",
         "fl1",
         3,
         CatalogGame::State::released,
         "Ferrolance 1 Remake",
         "ferro1-remake-qx",
         "fl1-v",
         "fl1",
         "1.5.2",
         "badge_fl1.png",
         "BUILT ON FERROLANCE 3",
         "FERROLANCE 1 REMAKE",
         "FERROLANCE 1",
         "FL1-Remake-{tag}-win64.zip",
         "FL1-Remake-{tag}-x86_64.AppImage",
         {1031629},
         {}},
        {"fl1r",
         "fl1",
         4,
         CatalogGame::State::released,
         "Ferrolance 1 Vidarod",
         "ferro1-qx",
         "fl1r-v",
         "fl1r",
         "1.5.2",
         "badge_fl1o.png",
         nullptr,
         "FERROLANCE 1",
         "FERROLANCE 1 ORIGINAL",
         "FL1-Vidarod-{tag}-win64.zip",
         "FL1-Vidarod-{tag}-x86_64.AppImage",
         {1031629},
         {}},
        {"ewk",
         "kindling",
         5,
         CatalogGame::State::released,
         "Kindling Vidarod",
         "kindling-qx",
         "ewk-v",
         "ewk",
         "1.5.2",
         "badge_kindling.png",
         nullptr,
         "THE EMBER WARDEN'S KINDLING",
         "KINDLING ORIGINAL",
         "EWK-Vidarod-{tag}-win64.zip",
         "EWK-Vidarod-{tag}-x86_64.AppImage",
         {332110},
         {}},
        {"ewkrm",
         "kindling",
         6,
         CatalogGame::State::coming_soon,
         "Kindling Remake",
         "kindling-remake-qx",
         "ewkrm-v",
         "ewkrm",
         "1.5.2",
         "badge_kindling.png",
         nullptr,
         "KINDLING REMAKE",
         "KINDLING REMAKE",
         "EWK-Remake-{tag}-win64.zip",
         "EWK-Remake-{tag}-x86_64.AppImage",
         {},
         {}},
        {"ewh",
         "harrowing",
         7,
         CatalogGame::State::released,
         "Harrowing Vidarod",
         "harrowing-qx",
         "ewh-v",
         "ewh",
         "1.6.0",
         "badge_harrowing.png",
         nullptr,
         "THE EMBER WARDENS' HARROWING",
         "HARROWING ORIGINAL",
         "EWH-Vidarod-{tag}-win64.zip",
         "EWH-Vidarod-{tag}-x86_64.AppImage",
         {1352026},
         {}},
    };
    ASSERT_EQ(builtin.games.size(), 7u);
    // The section shared by the later games is taken from index 3 and only checked to be
    // non-empty, so the rows with a null section compare against it.
    std::string second_section = builtin.games[3].section;
    EXPECT_FALSE(second_section.empty());
    for (std::size_t i = 0; i < 7; ++i) {
        const BuiltinRow& row = rows[i];
        const CatalogGame& game = builtin.games[i];
        EXPECT_EQ(game.key, row.key);
        EXPECT_EQ(game.family, row.family) << row.key;
        EXPECT_EQ(game.order, row.order) << row.key;
        EXPECT_EQ(game.state, row.state) << row.key;
        EXPECT_EQ(game.name, row.name) << row.key;
        EXPECT_EQ(game.repo, row.repo) << row.key;
        EXPECT_EQ(game.tag_prefix, row.tag_prefix) << row.key;
        EXPECT_EQ(game.program, row.program) << row.key;
        EXPECT_EQ(game.min_launcher, row.min_launcher) << row.key;
        EXPECT_EQ(game.badge, row.badge) << row.key;
        // Only the length is checked: 64 characters, the size of a SHA-256 digest written in hex.
        EXPECT_EQ(game.badge_sha256.size(), 64u) << row.key;
        EXPECT_EQ(game.section, row.section ? row.section : second_section) << row.key;
        EXPECT_EQ(game.heading, row.heading) << row.key;
        EXPECT_EQ(game.button, row.button) << row.key;
        // Asset index 0 is the Windows asset and index 2 the Linux asset; index 1 is not checked
        // here.
        EXPECT_EQ(game.assets[0], row.windows_asset) << row.key;
        EXPECT_EQ(game.assets[2], row.linux_asset) << row.key;
        // Every built-in game shows its panel before release except ewkrm, the only row in the
        // coming_soon state.
        EXPECT_EQ(game.panel_before_release, std::string(row.key) != "ewkrm") << row.key;
        std::vector<std::uint64_t> sizes;
        for (const auto& source : game.original)
            sizes.push_back(source.size);
        EXPECT_EQ(sizes, row.original_sizes) << row.key;
        sizes.clear();
        for (const auto& source : game.compact)
            sizes.push_back(source.size);
        EXPECT_EQ(sizes, row.compact_sizes) << row.key;
    }
    // File names use a {version} placeholder, whereas asset names use {tag}.
    EXPECT_EQ(builtin.games[0].files[CatalogGame::files_windows], "Ferro3-v{version}-win64.zip");
    EXPECT_EQ(builtin.games[0].files[CatalogGame::files_windows_setup], "Ferro3-Setup-v{version}.exe");
    EXPECT_EQ(builtin.games[1].files[CatalogGame::files_linux], "Ferro3-JF-v{version}-x86_64.AppImage");
    EXPECT_EQ(builtin.games[1].files[CatalogGame::files_mac], "JF-Vidarod-{tag}-mac.dmg");
    EXPECT_EQ(builtin.games[3].files[CatalogGame::files_windows_setup], "Ferro1-Setup-v{version}.exe");
    // Game 4 (ewk) has no Windows file name at all.
    EXPECT_TRUE(builtin.games[4].files[CatalogGame::files_windows].empty());
    EXPECT_EQ(builtin.games[2].needs, (std::vector<std::string>{"fl3", "jf"}));
    EXPECT_EQ(builtin.games[0].compact[0].game_min, "1.7.0");
    EXPECT_EQ(builtin.games[1].compact[0].game_min, "1.3.0");
    // fl1 and fl1r share one original source, matching their equal size 1031629.
    EXPECT_EQ(builtin.games[2].original[0].url, builtin.games[3].original[0].url);
}

TEST_F(RunGames, the_built_in_table_and_its_names)
{
    EXPECT_EQ(upgrades::update::game_count(), 7);
    EXPECT_EQ(table_keys(), (std::vector<std::string>{"fl3", "jf", "fl1", "fl1r", "ewk", "ewkrm", "ewh"}));
    // Starts at a value other than the expected one, so the check shows find_game writes the index
    // it found.
    Game found = Game::fl3;
    ASSERT_TRUE(upgrades::update::find_game("ewh", &found));
    EXPECT_EQ(static_cast<int>(found), 6);
    const auto& names = upgrades::update::game_names(Game::jf);
    EXPECT_STREQ(names.key, "jf");
    EXPECT_STREQ(names.name, "Jackal's Fen");
    EXPECT_STREQ(names.repo, "ferro3-jf-qx");
    EXPECT_STREQ(names.tag_prefix, "jf-v");
    EXPECT_STREQ(names.program, "fl3jf");
    Game untouched = Game::ewk;
    // Lookup matches keys exactly: the upper-case "FL3" and the empty key both fail, and a failed
    // lookup leaves the output as it was.
    EXPECT_FALSE(upgrades::update::find_game("FL3", &untouched));
    EXPECT_FALSE(upgrades::update::find_game("", &untouched));
    EXPECT_EQ(untouched, Game::ewk);
    EXPECT_EQ(upgrades::update::homes().size(), 2u);
}

TEST_F(RunGames, release_tags_of_a_game)
{
    // Each row pairs a game with a tag and whether that tag belongs to it. A tag needs the game's
    // whole prefix followed by a three-part version, so "v2.1" fails for fl3. A tag in another
    // game's form fails too: jf refuses "v1.3.0", and fl1 refuses fl1r's "fl1r-v1.0.0".
    struct Row {
        Game game;
        const char* tag;
        bool is_tag;
    } rows[] = {
        {Game::fl3, "v2.1.0", true},     {Game::fl3, "v2.1", false},        {Game::jf, "v1.3.0", false},
        {Game::jf, "jf-v1.3.0", true},   {Game::fl1, "fl1r-v1.0.0", false}, {Game::fl1r, "fl1r-v1.0.0", true},
        {Game::fl3, "jf-v1.3.0", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(upgrades::update::is_game_tag(row.game, row.tag), row.is_tag) << row.tag;
}

TEST_F(RunGames, a_first_table_without_a_fixed_game_is_refused)
{
    std::vector<std::string> games = fixed_games_json();
    games.erase(games.begin() + 4); // ewk
    std::string missing;
    // build_run_games returns null when a fixed game is absent and writes that game's key to the
    // out parameter.
    EXPECT_EQ(upgrades::update::build_run_games(read_games(games), &missing), nullptr);
    EXPECT_EQ(missing, "ewk");
    EXPECT_FALSE(upgrades::update::first_run_games(read_games(games)));
    // The refused first_run_games leaves no table, so this call builds one from the built-in
    // catalog. After that, first_run_games refuses even the built-in catalog itself.
    EXPECT_EQ(upgrades::update::game_count(), 7); // built from the built-in catalog on first use
    EXPECT_FALSE(upgrades::update::first_run_games(upgrades::update::builtin_catalog())); // one is published already
}

TEST_F(RunGames, the_fixed_games_come_first_then_at_most_four_others)
{
    // Six extra games with orders 0 to 5 come before the six fixed games in the list. The fixed
    // games still take the first six indexes in their fixed order. The extras follow by order
    // until the table holds ten, so x4 and x5 get no place.
    std::vector<std::string> games;
    for (int i = 0; i < 6; ++i)
        games.push_back(game_object("x" + std::to_string(i), "fl3", i).json());
    int order = 10;
    for (const char* key : {"fl3", "jf", "fl1", "fl1r", "ewk", "ewkrm"})
        games.push_back(game_object(key, "fl3", order++).json());
    ASSERT_TRUE(upgrades::update::first_run_games(read_games(games)));
    EXPECT_EQ(table_keys(),
              (std::vector<std::string>{"fl3", "jf", "fl1", "fl1r", "ewk", "ewkrm", "x0", "x1", "x2", "x3"}));
}

TEST_F(RunGames, a_newer_catalog_keeps_every_run_game_at_its_index)
{
    ASSERT_EQ(upgrades::update::game_count(), 7);
    // A reference into the table as it is now, kept across the replacement below.
    const CatalogGame& old_ewh = upgrades::update::catalog_game(as_game(6));

    // Without ewh, with ewh placed first, and with five new games: ewh stays at 6, new games follow.
    std::vector<std::string> games = fixed_games_json();
    for (int i = 0; i < 5; ++i)
        games.push_back(game_object("n" + std::to_string(i), "fl3", 20 + i).json());
    // This catalog lacks ewh, yet ewh keeps index 6 and its old data. n0 to n2 fill the table to
    // ten entries, and n3 and n4 are left out.
    ASSERT_TRUE(upgrades::update::put_run_games(read_games(games)));
    EXPECT_EQ(table_keys(),
              (std::vector<std::string>{"fl3", "jf", "fl1", "fl1r", "ewk", "ewkrm", "ewh", "n0", "n1", "n2"}));
    EXPECT_EQ(upgrades::update::catalog_game(as_game(6)).name, "Harrowing Vidarod");
    EXPECT_EQ(old_ewh.name, "Harrowing Vidarod"); // the replaced table stays alive

    // Now ewh and n4 have orders below every fixed game. ewh still stays at 6 but takes the new
    // catalog's data. n0 to n2 keep their places although this catalog no longer lists them, and
    // n4 finds no free index.
    games = fixed_games_json();
    games.push_back(game_object("ewh", "fl3", -3).json());
    games.push_back(game_object("n4", "fl3", -4).json());
    ASSERT_TRUE(upgrades::update::put_run_games(read_games(games)));
    EXPECT_EQ(table_keys(),
              (std::vector<std::string>{"fl3", "jf", "fl1", "fl1r", "ewk", "ewkrm", "ewh", "n0", "n1", "n2"}));
    EXPECT_EQ(upgrades::update::catalog_game(as_game(6)).name, "ewh name");
}

TEST_F(RunGames, a_newer_catalog_listing_a_game_twice_is_refused)
{
    ASSERT_EQ(upgrades::update::game_count(), 7);
    Catalog twice = upgrades::update::builtin_catalog();
    // Adding a copy of fl3 puts one key in the list twice. The catalog is refused and the
    // seven-entry table is left as it was.
    twice.games.push_back(twice.games[0]);
    EXPECT_FALSE(upgrades::update::put_run_games(twice));
    EXPECT_EQ(upgrades::update::game_count(), 7);
}

TEST_F(RunGames, an_index_outside_the_table_ends_the_program)
{
    // The parentheses are escaped because the expected message is a regular expression. Index 7 is
    // the first one past the end of the seven-entry table.
    EXPECT_DEATH((void)upgrades::update::catalog_game(as_game(10)), "games catalog: no game 10 this run \\(7\\)");
    EXPECT_DEATH((void)upgrades::update::game_names(as_game(7)), "games catalog: no game 7 this run \\(7\\)");
}

TEST_F(RunGames, a_broken_built_in_catalog_ends_the_program)
{
    std::vector<std::string> games = fixed_games_json();
    games.erase(games.begin() + 3); // fl1r
    // A catalog whose only fault is the missing fixed game fl1r.
    const MemoryFile no_fl1r(catalog_object({family_object("fl3").json()}, games).json());
    // Valid JSON that has no families list.
    const MemoryFile broken("{\"catalog\":1}");
    {
        ScopedEnv file("FL3_BUILTIN_CATALOG_FILE", no_fl1r.path());
        // The child runs the test again and sets the variable again. Its first use of the table
        // reads this catalog and ends because the fixed game fl1r is missing.
        EXPECT_DEATH((void)upgrades::update::game_count(), "the built-in games catalog \\(games.json\\) has no fl1r");
    }
    {
        ScopedEnv file("FL3_BUILTIN_CATALOG_FILE", broken.path());
        EXPECT_DEATH((void)upgrades::update::builtin_catalog(),
                     "the built-in games catalog \\(games.json\\) cannot be read: the catalog: no families list");
    }
    // An empty file does not replace the built-in text: the text returned still begins with "{".
    const MemoryFile empty("");
    ScopedEnv file("FL3_BUILTIN_CATALOG_FILE", empty.path());
    EXPECT_EQ(upgrades::update::builtin_catalog_text().rfind("{", 0), 0u);
}

} // namespace
