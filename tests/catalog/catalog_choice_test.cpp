/*
 * Tests how the launcher picks its games catalog: whether a fetch may run under the test
 * variables, when a signed cache replaces the built-in revision 16 table of 7 games, which kept
 * entries beside the cache are used or removed, how keys.txt changes trust, and how a fetched
 * cache is swapped in while the launcher is open. Each test writes files into the fixture's
 * folder, runs one of the sdlfe calls with stdout captured, and checks the log lines and the game
 * table left behind. Tests that loop over rows call SetUp and forget_run_games_for_tests each
 * time, so no row sees a table or a cache made by an earlier one.
 */
#include "catalog/catalog_choice.h"

#include <gtest/gtest.h>

#include "catalog/catalog_fetch.h"
#include "catalog/kept_entries.h"
#include "tests/catalog/catalog_cache_fixture.h"

namespace {

using namespace fl3test;

// Fixture over CatalogCacheTest whose SetUp also writes an assets sources.json that trusts the
// fixture's key, so a cache signed with that key can be taken.
class CatalogChoice : public CatalogCacheTest {
protected:
    // The base SetUp runs first because write_sources uses its dir and key.
    void SetUp() override
    {
        CatalogCacheTest::SetUp();
        write_sources(key);
    }

    // The assets folder's sources.json, trusting this key.
    void write_sources(const TestKey& trusted)
    {
        // The file names one catalog address and lists only the given key's public hex, so a test
        // can change which key start-up trusts by rewriting it.
        write_file(dir / "assets/sources.json",
                   R"({"sources":1,"catalog":["https://catalog.example.org/games.json"],"keys":[")" +
                       trusted.public_hex() + R"("]})");
    }

    // Chooses the catalog as a normal run does; answers the log.
    std::string choose(bool check_run = false)
    {
        // Stdout is captured only around choose_catalog, so the returned text holds that call's
        // log lines alone.
        testing::internal::CaptureStdout();
        sdlfe::choose_catalog(cache, check_run);
        return testing::internal::GetCapturedStdout();
    }

    // Walks the table in index order through as_game, so back() is the game added last, after the
    // built-in ones.
    std::vector<std::string> table_keys() const
    {
        std::vector<std::string> keys;
        for (int i = 0; i < upgrades::update::game_count(); ++i) {
            keys.push_back(upgrades::update::game_names(upgrades::update::as_game(i)).key);
        }
        return keys;
    }

    // One extra game at order 9 in a signed catalog of the given revision; taken over the built-in
    // table it gives the 8 games the log lines count.
    std::string new_game_catalog(int revision, const std::string& key = "newgame", const std::string& family = "fl3")
    {
        return signed_catalog_object(revision, {game_object(key, family, 9).json()}).json();
    }

    // Kept entries sit in folder()/kept, one <key>.json per game.
    std::filesystem::path kept(const std::string& key) const
    {
        return std::filesystem::path(folder()) / "kept" / (key + ".json");
    }
};

// Each row sets or unsets the three variables and checks both the answer and the local_only flag;
// for example a check run with nothing set refuses, and FL3_LIVE_CHECK counts only when it is
// exactly "1".
TEST_F(CatalogChoice, when_a_fetch_may_run)
{
    struct Row {
        const char* label;
        bool check_run;
        std::optional<std::string> url, sources, live;
        bool answer;
        bool local_only;
    } rows[] = {
        {"normal", false, std::nullopt, std::nullopt, std::nullopt, true, false},
        {"normal with sources file", false, std::nullopt, "/s.json", std::nullopt, true, false},
        {"normal with a test address", false, "file:///c/games.json", std::nullopt, std::nullopt, true, true},
        {"check run with a test address", true, "file:///c/games.json", std::nullopt, std::nullopt, true, true},
        {"live check run with a test address", true, "file:///c/games.json", std::nullopt, "1", true, false},
        {"check run with sources file", true, std::nullopt, "/s.json", std::nullopt, true, true},
        {"live check run with sources file", true, std::nullopt, "/s.json", "1", true, false},
        {"check run", true, std::nullopt, std::nullopt, std::nullopt, false, false},
        {"live check run", true, std::nullopt, std::nullopt, "1", true, false},
        {"check run, live not exactly 1", true, std::nullopt, std::nullopt, "yes", false, false},
    };
    for (const Row& row : rows) {
        // ScopedEnv unsets a variable for nullopt and restores it when the loop body ends, so rows
        // do not leak into each other.
        ScopedEnv url("FL3_CATALOG_URL", row.url);
        ScopedEnv sources("FL3_SOURCES_FILE", row.sources);
        ScopedEnv live("FL3_LIVE_CHECK", row.live);
        // local_only starts as the opposite of the expected value, so the check below only passes
        // if may_fetch_catalog writes it in every row.
        bool local_only = !row.local_only;
        EXPECT_EQ(sdlfe::may_fetch_catalog(row.check_run, local_only), row.answer) << row.label;
        EXPECT_EQ(local_only, row.local_only) << row.label;
    }
}

TEST_F(CatalogChoice, the_built_in_catalog_without_a_usable_cache)
{
    // Revision 16 equals the built-in revision, so this cache is never taken even when signed.
    const std::string not_newer = new_game_catalog(16);
    // Has a catalog number but no families list, so reading fails with "no families list".
    const std::string unreadable = "{\"catalog\":1}";
    struct Row {
        const char* label;
        std::string text;
        std::string signature;
        std::vector<std::string> lines; // after "fl3: launcher: catalog: "
    } rows[] = {
        {"no cache", "", "", {"the built-in one (revision 16)"}},
        {"not signed", not_newer, "", {"the cache is not signed: not used", "the built-in one (revision 16)"}},
        {"not newer",
         not_newer,
         signature_file(key, not_newer),
         {"the cache's revision 16 is not newer than the built-in 16: the built-in one"}},
        {"not a catalog",
         unreadable,
         signature_file(key, unreadable),
         {"the cache: not used: the catalog: no families list", "the built-in one (revision 16)"}},
    };
    for (const Row& row : rows) {
        // Setup runs again so each row starts from a fresh fixture state.
        SetUp();
        // An empty text means no cache is written at all.
        if (!row.text.empty())
            seed_cache(row.text, row.signature);
        std::string output = choose();
        for (const std::string& line : row.lines)
            EXPECT_TRUE(has_line(output, "fl3: launcher: catalog: " + line)) << row.label << "\n" << output;
        EXPECT_TRUE(has_line(output, "fl3: launcher: sources: " + cache.assets + "/sources.json")) << row.label << "\n"
                                                                                                   << output;
        // In every row the built-in table stays: 7 games, revision 16 and no catalog text in use.
        EXPECT_EQ(upgrades::update::game_count(), 7) << row.label;
        EXPECT_EQ(sdlfe::catalog_revision_in_use().load(), 16) << row.label;
        EXPECT_EQ(sdlfe::catalog_text_in_use(), "") << row.label;
        EXPECT_TRUE(has_line(output, "fl3: launcher: catalog: fl3 names an original download")) << row.label;
        // Clears the table so the next row's choice builds it again.
        upgrades::update::forget_run_games_for_tests();
    }
}

TEST_F(CatalogChoice, a_newer_signed_cache_is_laid_over_the_built_in_one)
{
    const std::string text = new_game_catalog(20);
    // With no signature argument the seeded cache is accepted as signed by the trusted key, as the
    // log line below shows.
    seed_cache(text);
    // Marking the new game installed is what makes the choice write its entry to
    // kept/newgame.json.
    installed["newgame"] = "installed here";
    std::string output = choose();
    EXPECT_TRUE(has_line(output, "fl3: launcher: catalog: revision 20, fetched (8 games)")) << output;
    EXPECT_TRUE(has_line(output, "fl3: launcher: catalog: newgame's entry kept beside the cache")) << output;
    EXPECT_EQ(table_keys().back(), "newgame");
    EXPECT_EQ(sdlfe::catalog_text_in_use(), text);
    EXPECT_EQ(sdlfe::catalog_revision_in_use().load(), 20);
    // The kept file holds the whole catalog text, not only the game's part.
    EXPECT_EQ(read_file(kept("newgame")), text);
    // The homes stay the built-in ones: the cached catalog names none.
    EXPECT_TRUE(has_line(output, "fl3: launcher: catalog: homes: ch, mr")) << output;
}

TEST_F(CatalogChoice, the_table_made_before_the_choice_stays)
{
    seed_cache(new_game_catalog(20));
    // Asking game_count builds the table from the built-in catalog before the choice runs.
    ASSERT_EQ(upgrades::update::game_count(), 7);
    std::string output = choose();
    EXPECT_TRUE(has_line(output, "fl3: launcher: catalog: the built-in one (the games were looked up already)"))
        << output;
    // The table already made stays at 7 games, yet the revision in use is still recorded as the
    // cache's 20.
    EXPECT_EQ(upgrades::update::game_count(), 7);
    EXPECT_EQ(sdlfe::catalog_revision_in_use().load(), 20);
}

TEST_F(CatalogChoice, kept_entries_keep_installed_games_and_forget_the_others)
{
    write_file(kept("keptgame"), new_game_catalog(19, "keptgame", "keptfamily").insert(0, ""));
    // The kept entry's own text must list its family for it to come along.
    std::string with_family =
        signed_catalog_object(19, {game_object("keptgame", "keptfamily", 9).json()})
            .set("families", json_list({family_object("fl3").json(), family_object("keptfamily", 7).json()}))
            .json();
    // The kept entry's own catalog lists keptfamily at order 7, so the family can be added beside
    // the built-in ones.
    write_file(kept("keptgame"), with_family);
    write_file(kept("gonegame"), new_game_catalog(19, "gonegame"));
    write_file(kept("fl3"), new_game_catalog(19)); // the catalog lists fl3: neither used nor removed
    write_file(kept("broken"), "{");               // installed, but does not read: stays
    // Only installed or linked games keep their entries; the value appears in the log, as in
    // "keptgame kept: linked here".
    installed["keptgame"] = "linked here";
    installed["broken"] = "installed here";
    installed["fl3"] = "installed here";

    std::string output = choose();
    EXPECT_TRUE(has_line(output, "fl3: launcher: catalog: keptgame kept: linked here")) << output;
    EXPECT_TRUE(has_line(
        output, "fl3: launcher: catalog: gonegame forgotten: not in the catalog, and not installed or linked here"))
        << output;
    // 8 games is the built-in 7 plus keptgame; gonegame is forgotten and broken does not read.
    EXPECT_TRUE(has_line(output, "fl3: launcher: catalog: the built-in one and the kept entries (8 games)")) << output;
    EXPECT_NE(output.find("fl3: launcher: catalog: kept broken: not used: "), std::string::npos) << output;
    EXPECT_EQ(table_keys().back(), "keptgame");
    // The kept family is appended after the built-in families.
    EXPECT_EQ(upgrades::update::catalog().families.back().key, "keptfamily");
    // A kept entry for a game that is neither listed nor installed is deleted.
    EXPECT_FALSE(std::filesystem::exists(kept("gonegame")));
    EXPECT_TRUE(std::filesystem::exists(kept("fl3")));
    EXPECT_TRUE(std::filesystem::exists(kept("broken")));
    // Kept entries do not count as a fetched catalog: no text in use and the revision stays 16.
    EXPECT_EQ(sdlfe::catalog_text_in_use(), "");
    EXPECT_EQ(sdlfe::catalog_revision_in_use().load(), 16);
}

TEST_F(CatalogChoice, the_key_list_at_start_trusts_a_next_key_and_revokes_others)
{
    TestKey next("catalog choice next key");
    TestKey old("catalog choice key revoked at start"); // not the fixture's key: revoking lasts the whole process
    // sources.json now trusts only the old key, so the cache signed by the next key below is
    // accepted only through keys.txt.
    write_sources(old);
    const std::string text = new_game_catalog(20);
    seed_cache(text, signature_file(next, text));
    // CRLF line ends, a blank line and trailing spaces are all tolerated in keys.txt.
    write_file(std::filesystem::path(folder()) / "keys.txt",
               next.public_hex() + "\r\n\nrevoked " + old.public_hex() + "  \n");
    std::string output = choose();
    EXPECT_TRUE(has_line(output, "fl3: launcher: catalog: revision 20, fetched (8 games)")) << output;
    std::vector<std::string> trusted = upgrades::update::trusted_keys();
    // The next key ends up trusted and the revoked one no longer is.
    EXPECT_NE(std::find(trusted.begin(), trusted.end(), next.public_hex()), trusted.end());
    EXPECT_EQ(std::find(trusted.begin(), trusted.end(), old.public_hex()), trusted.end());
}

TEST_F(CatalogChoice, a_check_run_fetches_only_when_asked_to)
{
    // The published catalog is revision 20 with one extra game, so a fetch that is taken shows as
    // 8 games.
    std::string address = publish("games.json", new_game_catalog(20));
    struct Row {
        const char* label;
        std::optional<std::string> start, url;
        std::string line; // empty: no line to look for
        bool fetched;
    } rows[] = {
        {"late", "late", address,
         "fl3: launcher: catalog: the start's fetch left to the launcher's own (FL3_CATALOG_START)", false},
        {"none", "none", address, "fl3: launcher: catalog: the start's fetch not made (FL3_CATALOG_START)", false},
        {"no test address", std::nullopt, std::nullopt, "fl3: launcher: catalog: not asked in a check run", false},
        {"a test address", std::nullopt, address, "fl3: launcher: catalog: revision 20 cached", true},
    };
    for (const Row& row : rows) {
        SetUp();
        // "late" and "none" stop the start's fetch even though a test address is set.
        ScopedEnv start("FL3_CATALOG_START", row.start);
        ScopedEnv url("FL3_CATALOG_URL", row.url);
        // Sources file and live check are unset so only the start setting and the test address
        // decide.
        ScopedEnv sources("FL3_SOURCES_FILE", std::nullopt);
        ScopedEnv live("FL3_LIVE_CHECK", std::nullopt);
        // Removing the folder leaves no cache from an earlier row to be taken.
        std::filesystem::remove_all(folder());
        std::string output = choose(true);
        EXPECT_TRUE(has_line(output, row.line)) << row.label << "\n" << output;
        // Only the row that fetched grows the table to 8.
        EXPECT_EQ(upgrades::update::game_count(), row.fetched ? 8 : 7) << row.label;
        upgrades::update::forget_run_games_for_tests();
    }
}

TEST_F(CatalogChoice, a_check_run_takes_its_sources_from_the_test_file)
{
    TestKey other("catalog choice sources file key");
    // This sources file lists no keys, so nothing fetched from it can be trusted.
    write_file(dir / "test-sources.json", R"({"sources":1,"catalog":["file:///x/games.json"],"keys":[]})");
    ScopedEnv sources("FL3_SOURCES_FILE", dir.str() + "/test-sources.json");
    ScopedEnv url("FL3_CATALOG_URL", std::nullopt);
    // "none" stops the start's fetch, yet the address taken from the test file still appears in
    // the log.
    ScopedEnv start("FL3_CATALOG_START", "none");
    std::string output = choose(true);
    EXPECT_TRUE(has_line(output, "fl3: launcher: sources: " + dir.str() + "/test-sources.json")) << output;
    EXPECT_TRUE(has_line(output, "fl3: launcher: catalog: sources.json lists no key: no fetched catalog is taken"))
        << output;
    EXPECT_TRUE(has_line(output, "fl3: launcher: catalog: asked at file:///x/games.json")) << output;
}

TEST_F(CatalogChoice, a_newer_cache_is_swapped_in_while_open)
{
    // With no cache the choice leaves the built-in 7 games.
    std::string output = choose();
    ASSERT_EQ(upgrades::update::game_count(), 7);
    const std::string text = new_game_catalog(21);
    seed_cache(text);

    testing::internal::CaptureStdout();
    // The cache's revision 21 is newer than the 16 in use, so it is taken and its game appended.
    ASSERT_TRUE(sdlfe::take_fetched_catalog(cache));
    output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(has_line(output, "fl3: launcher: catalog: revision 21 in use (fetched while open, 8 games)")) << output;
    EXPECT_EQ(table_keys().back(), "newgame");
    EXPECT_EQ(sdlfe::catalog_text_in_use(), text);

    // The same revision is not offered again; nothing is said.
    testing::internal::CaptureStdout();
    // Revision 21 is now in use, so the same cache is refused with no log line.
    EXPECT_FALSE(sdlfe::take_fetched_catalog(cache));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // A game operation on the new game keeps its entry; a built-in game needs none.
    testing::internal::CaptureStdout();
    // Only newgame gets a kept file; fl3 belongs to the built-in catalog.
    sdlfe::keep_catalog_entry(cache, "newgame");
    sdlfe::keep_catalog_entry(cache, "fl3");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "fl3: launcher: catalog: newgame's entry kept beside the cache\n");
    EXPECT_EQ(read_file(kept("newgame")), text);
    EXPECT_FALSE(std::filesystem::exists(kept("fl3")));
}

TEST_F(CatalogChoice, a_swap_in_needs_a_revision_newer_than_the_one_in_use)
{
    // Revision 21 is taken at start, so later caches must be newer than 21.
    seed_cache(new_game_catalog(21));
    std::string output = choose();
    ASSERT_EQ(sdlfe::catalog_revision_in_use().load(), 21);
    // Revision 18 is older than 21 in use, so the swap below is refused.
    seed_cache(new_game_catalog(18));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(sdlfe::take_fetched_catalog(cache));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // While the built-in catalog is in use, keeping an entry writes nothing.
    upgrades::update::forget_run_games_for_tests();
    // An empty text in use stands for the built-in catalog, under which keep_catalog_entry has
    // nothing to copy.
    sdlfe::set_catalog_text_in_use("");
    sdlfe::keep_catalog_entry(cache, "newgame");
    EXPECT_FALSE(std::filesystem::exists(kept("newgame")));
}

} // namespace
