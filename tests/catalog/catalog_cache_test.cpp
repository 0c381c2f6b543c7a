/*
 * Tests the signed catalog cache. A cached games.json is read only when games.json.sig verifies
 * against a trusted, unrevoked key, and addresses come from a variable, the cache or the trusted
 * sources. A fetch replaces the cache only with a verified, strictly newer revision, takes the
 * keys a catalog announces, and keeps the old files when a write fails. Also covered are kept
 * entries beside the cache, the log of the catalog in use, and where the catalog folder lies. Each
 * test starts from CatalogCacheTest, which resets the process-wide run games, catalog in use and
 * trusted sources, while a qxkit::fileops hook makes chosen writes fail with ENOSPC.
 */
#include "catalog/catalog_fetch.h"

#include "catalog/fetched_catalog.h"
#include "net/build_sources.h"

#include <gtest/gtest.h>

#include "catalog/catalog_cache.h"
#include "catalog/kept_entries.h"
#include "catalog/run_games.h"
#include "common/portable_mode.h"
#include "tests/catalog/catalog_cache_fixture.h"

namespace {

using namespace fl3test;

class CatalogCache : public CatalogCacheTest {};

TEST_F(CatalogCache, only_a_signed_cache_is_read)
{
    TestKey stranger("a stranger's key");
    TestKey revoked("catalog cache revoked key");
    trust(key);
    // The revoked key is announced as a next key and then revoked; the "a revoked key" row shows
    // the revocation wins.
    upgrades::update::add_next_keys({revoked.public_hex()});
    upgrades::update::revoke_keys({revoked.public_hex()});
    const std::string text = signed_catalog_object(20).json();
    std::string tampered = text;
    // Flipping the lowest bit of one middle byte changes the text but not its length, so only the
    // signature check can catch it.
    tampered[tampered.size() / 2] ^= 1;
    struct Row {
        const char* label;
        std::string text;
        std::string signature;
        bool read;
        // Set when the cache is refused for its signature. The empty catalog carries a good
        // signature, so it is refused with this left false.
        bool not_signed;
    } rows[] = {
        {"signed", text, signature_file(key, text), true, false},
        {"signed with CR LF and indented", text, "  " + key.sign(text) + "\r\n# another line\n", true, false},
        {"no signature", text, "", false, true},
        {"another key", text, signature_file(stranger, text), false, true},
        {"a revoked key", text, signature_file(revoked, text), false, true},
        {"a signature of the wrong length", text, key.sign(text).substr(2) + "\n", false, true},
        {"a tampered byte", tampered, signature_file(key, text), false, true},
        {"an empty catalog", "", signature_file(key, ""), false, false},
    };
    for (const Row& row : rows) {
        // The signature file is read leniently: leading blanks, a CRLF end and a later line still
        // verify. A signature cut by two hex characters does not.
        seed_cache(row.text, row.signature);
        // not_signed starts as the opposite of the expected answer, so each row proves that
        // read_cached_catalog writes it instead of leaving it.
        bool not_signed = !row.not_signed;
        EXPECT_EQ(sdlfe::read_cached_catalog(cache, &not_signed), row.read ? row.text : "") << row.label;
        EXPECT_EQ(not_signed, row.not_signed) << row.label;
    }
}

TEST_F(CatalogCache, addresses_come_from_the_test_variable_or_the_cache_then_the_sources)
{
    {
        ScopedEnv url("FL3_CATALOG_URL", "file:///a/games.json|file:///b/games.json|file:///c");
        EXPECT_EQ(sdlfe::catalog_addresses(cache),
                  (std::vector<std::string>{"file:///a/games.json", "file:///b/games.json|file:///c"}));
    }
    ScopedEnv url("FL3_CATALOG_URL", std::nullopt);
    trust(key, {"https://one.example.org/games.json", "https://two.example.org/games.json"});
    // Without the variable, the trusted sources' addresses are used in their order.
    EXPECT_EQ(sdlfe::catalog_addresses(cache),
              (std::vector<std::string>{"https://one.example.org/games.json", "https://two.example.org/games.json"}));
    JsonObject cached = signed_catalog_object(20);
    cached.set("catalog_sources",
               json_list({quoted("https://two.example.org/games.json"), quoted("https://new.example.org/g.json")}));
    seed_cache(cached.json());
    // A signed cache's catalog_sources come first in their own order, then any source address not
    // already listed. "two" keeps its cached place and is not repeated, and "one" follows "new".
    EXPECT_EQ(sdlfe::catalog_addresses(cache),
              (std::vector<std::string>{"https://two.example.org/games.json", "https://new.example.org/g.json",
                                        "https://one.example.org/games.json"}));
    seed_cache(cached.json(), ""); // an unsigned cache names no address
    // An unsigned cache is ignored, leaving only the two source addresses.
    EXPECT_EQ(sdlfe::catalog_addresses(cache).size(), 2u);
}

struct FetchRow {
    const char* label;
    std::string text;
    std::string signature;
    std::string line; // after "fl3: launcher: catalog at <address>: "
};

TEST_F(CatalogCache, a_fetch_takes_only_a_verified_catalog)
{
    TestKey stranger("a stranger's key");
    TestKey revoked("catalog fetch revoked key");
    upgrades::update::revoke_keys({revoked.public_hex()});
    const std::string text = signed_catalog_object(20).json();
    std::string tampered = text;
    tampered[tampered.size() / 3] ^= 1;
    const FetchRow rows[] = {
        {"another key", text, signature_file(stranger, text),
         "not used: its signature does not check against the launcher's keys"},
        {"a revoked key", text, signature_file(revoked, text),
         "not used: its signature does not check against the launcher's keys"},
        {"a signature too short", text, key.sign(text).substr(1) + "\n",
         "not used: its signature does not check against the launcher's keys"},
        {"a tampered byte", tampered, signature_file(key, text),
         "not used: its signature does not check against the launcher's keys"},
    };
    // Each row starts from a cached revision 18 that must come through untouched, signature file
    // included.
    const std::string old = signed_catalog_object(18).json();
    for (const FetchRow& row : rows) {
        seed_cache(old);
        std::string address = publish("games.json", row.text, row.signature);
        ScopedEnv url("FL3_CATALOG_URL", address);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(sdlfe::fetch_catalog(cache, true)) << row.label;
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(has_line(output, "fl3: launcher: catalog at " + address + ": " + row.line)) << row.label << "\n"
                                                                                                << output;
        EXPECT_EQ(cached_text(), old) << row.label;
        // The cached signature must still be that of revision 18, so a refused fetch writes
        // neither file.
        EXPECT_EQ(read_file(std::filesystem::path(folder()) / "games.json.sig"), signature_file(key, old)) << row.label;
    }

    // No signature file at all.
    std::string address = publish("nosig.json", text, "");
    // publish always writes a .sig file, so removing it makes the address answer with no signature
    // at all. That is logged as "no signature" followed by a reason in brackets.
    std::filesystem::remove(dir / "served/nosig.json.sig");
    ScopedEnv url("FL3_CATALOG_URL", address);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(sdlfe::fetch_catalog(cache, true));
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("fl3: launcher: catalog at " + address + ": not used: no signature ("), std::string::npos)
        << output;
    EXPECT_EQ(cached_text(), old);
}

TEST_F(CatalogCache, a_newer_revision_is_cached_signature_first)
{
    // Game zz names a repo outside the build's repo owner, so it is logged as left out. The cached
    // text is still the published one byte for byte.
    const std::string text =
        signed_catalog_object(20, {game_object("zz", "fl3", 9).set("repo", "\"a/b\"").json()}).json();
    std::string address = publish("games.json", text);
    ScopedEnv url("FL3_CATALOG_URL", address);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(sdlfe::fetch_catalog(cache, true));
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(cached_text(), text);
    EXPECT_EQ(read_file(std::filesystem::path(folder()) / "games.json.sig"), signature_file(key, text));
    // Three lines in order: the answer at the address, the left-out game, then the revision
    // cached.
    EXPECT_EQ(lines_of(output), (std::vector<std::string>{"fl3: launcher: catalog at " + address + ": answered, signed",
                                                          "fl3: launcher: catalog: " + address +
                                                              ": left out: games (zz): its repo a/b is not under " +
                                                              upgrades::update::build::catalog_repo_owner,
                                                          "fl3: launcher: catalog: revision 20 cached"}));
    // No keys.txt is written when the catalog announces neither next nor revoked keys.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder()) / "keys.txt"));
    // The new pair of files reads back as a signed cache.
    EXPECT_EQ(sdlfe::read_cached_catalog(cache), text);
}

TEST_F(CatalogCache, an_older_or_equal_revision_leaves_the_cache)
{
    const std::string cached = signed_catalog_object(20).json();
    // Both 19 and an equal 20 leave the cache and make the fetch return false. Only a strictly
    // higher revision replaces it.
    for (int revision : {19, 20}) {
        seed_cache(cached);
        std::string address =
            publish("games.json", signed_catalog_object(revision, {game_object("g", "fl3", 8).json()}).json());
        ScopedEnv url("FL3_CATALOG_URL", address);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(sdlfe::fetch_catalog(cache, true));
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(has_line(output, "fl3: launcher: catalog: revision " + std::to_string(revision) +
                                         ", the cache's is 20: kept"))
            << output;
        EXPECT_EQ(cached_text(), cached);
    }
}

TEST_F(CatalogCache, the_first_of_equal_revisions_and_the_newest_of_all_win)
{
    const std::string first = signed_catalog_object(20, {game_object("a", "fl3", 8).json()}).json();
    const std::string second = signed_catalog_object(20, {game_object("b", "fl3", 8).json()}).json();
    std::string one = publish("one.json", first);
    std::string two = publish("two.json", second);
    {
        // Both addresses answer revision 20, and the earlier address in the list is the one
        // cached.
        ScopedEnv url("FL3_CATALOG_URL", one + "|" + two);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(sdlfe::fetch_catalog(cache, true));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(cached_text(), first);
    }
    std::string three = publish("three.json", signed_catalog_object(21).json());
    // Revision 21 at the later address beats revision 20 at the first.
    ScopedEnv url("FL3_CATALOG_URL", one + "|" + three);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(sdlfe::fetch_catalog(cache, true));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(cached_text(), signed_catalog_object(21).json());
}

TEST_F(CatalogCache, a_local_only_fetch_asks_no_other_address)
{
    // With the local-only flag true, this https address is not asked. It gets one log line and the
    // fetch returns false.
    ScopedEnv url("FL3_CATALOG_URL", "https://catalog.example.org/games.json");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(sdlfe::fetch_catalog(cache, true));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "fl3: launcher: catalog at https://catalog.example.org/games.json: not asked in a check run\n");
    sdlfe::CatalogCache no_root = cache;
    no_root.root.clear();
    // With no root, and portable mode off, catalog_folder gives an empty path, and the fetch
    // fails.
    EXPECT_FALSE(sdlfe::fetch_catalog(no_root, true));
}

TEST_F(CatalogCache, a_next_key_announced_then_used_verifies)
{
    TestKey next("catalog next key");
    TestKey gone("catalog key revoked by the catalog");
    JsonObject announcing = signed_catalog_object(20);
    // The catalog announces one next key and revokes another. Taking them is logged with both
    // counts.
    announcing.set("next_keys", json_list({quoted(next.public_hex())}));
    announcing.set("revoked_keys", json_list({quoted(gone.public_hex())}));
    std::string address = publish("games.json", announcing.json());
    {
        ScopedEnv url("FL3_CATALOG_URL", address);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(sdlfe::fetch_catalog(cache, true));
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(has_line(output, "fl3: launcher: catalog: its keys taken (1 next, 1 revoked)")) << output;
    }
    // The list is written from the process-wide lists, which other tests of this process may have filled too.
    std::vector<std::string> lines = lines_of(read_file(std::filesystem::path(folder()) / "keys.txt"));
    // The next key is the file's first line. A revoked key is written as "revoked " followed by
    // its hex.
    EXPECT_EQ(lines.front(), next.public_hex());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "revoked " + gone.public_hex()), lines.end());

    const std::string by_next = signed_catalog_object(21).json();
    // Revision 21 signed only by the announced next key now verifies, because the earlier fetch
    // took that key.
    std::string later = publish("later.json", by_next, signature_file(next, by_next));
    ScopedEnv url("FL3_CATALOG_URL", later);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(sdlfe::fetch_catalog(cache, true));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(cached_text(), by_next);
}

TEST_F(CatalogCache, a_failed_write_keeps_the_old_files_and_takes_no_keys_on_disk)
{
    TestKey next("catalog next key for a full disk");
    TestKey gone("catalog key revoked on a full disk");
    const std::string old_keys = "revoked " + gone.public_hex() + "\n";
    JsonObject announcing = signed_catalog_object(20);
    announcing.set("next_keys", json_list({quoted(next.public_hex())}));
    std::string address = publish("games.json", announcing.json());
    ScopedEnv url("FL3_CATALOG_URL", address);
    const std::string old = signed_catalog_object(18).json();

    // The key list cannot be written: the catalog is still cached, the old key list stays whole
    // (its revoked line included) and no "its keys taken" line claims otherwise.
    seed_cache(old);
    // The old key list holds a revoked line that must survive the failed write whole.
    write_file(std::filesystem::path(folder()) / "keys.txt", old_keys);
    // The hook fails only write_data on keys.txt.part with ENOSPC and lets every other operation
    // go on. The catalog itself is still written, and the key list is written through a .part file
    // that must not be left behind.
    qxkit::fileops::set_hook([](const qxkit::fileops::Call& call) {
        bool keys = call.op == qxkit::fileops::Op::write_data && call.path.ends_with("keys.txt.part");
        return qxkit::fileops::Act{keys ? qxkit::fileops::Act::fail : qxkit::fileops::Act::go_on, ENOSPC};
    });
    testing::internal::CaptureStdout();
    EXPECT_TRUE(sdlfe::fetch_catalog(cache, true));
    std::string output = testing::internal::GetCapturedStdout();
    // The keys are not taken when their list cannot be written, so the "its keys taken" line must
    // not appear.
    EXPECT_EQ(output.find("its keys taken"), std::string::npos) << output;
    EXPECT_TRUE(has_line(output, "fl3: launcher: catalog: revision 20 cached")) << output;
    EXPECT_EQ(read_file(std::filesystem::path(folder()) / "keys.txt"), old_keys);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder()) / "keys.txt.part"));

    // The catalog cannot be written: the old catalog stays, beside the new signature, and the
    // cache then reads as not signed rather than as a cut text.
    seed_cache(old);
    // Now only the catalog's .part write fails; the signature file is still replaced.
    qxkit::fileops::set_hook([](const qxkit::fileops::Call& call) {
        bool catalog = call.op == qxkit::fileops::Op::write_data && call.path.ends_with("/games.json.part");
        return qxkit::fileops::Act{catalog ? qxkit::fileops::Act::fail : qxkit::fileops::Act::go_on, ENOSPC};
    });
    testing::internal::CaptureStdout();
    // false, and nothing in the output claims the catalog was cached.
    EXPECT_FALSE(sdlfe::fetch_catalog(cache, true));
    output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.find("cached"), std::string::npos) << output;
    EXPECT_EQ(cached_text(), old);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder()) / "games.json.part"));
    bool not_signed = false;
    // The old text beside the new signature no longer verifies. The cache reads as not signed with
    // an empty text, instead of the old text under the new signature.
    EXPECT_EQ(sdlfe::read_cached_catalog(cache, &not_signed), "");
    EXPECT_TRUE(not_signed);
}

TEST_F(CatalogCache, a_kept_entry_is_written_once_per_text)
{
    testing::internal::CaptureStdout();
    // Writing the same text for the same key again adds no log line. The other-cased key, the
    // 64-character key and the empty key each add neither a file nor a log line, leaving one file
    // in kept/.
    sdlfe::write_kept_entry(cache, "ewh2", "one");
    sdlfe::write_kept_entry(cache, "ewh2", "one");
    sdlfe::write_kept_entry(cache, "Ewh2", "one");
    sdlfe::write_kept_entry(cache, std::string(64, 'k'), "one");
    sdlfe::write_kept_entry(cache, "", "one");
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "fl3: launcher: catalog: ewh2's entry kept beside the cache\n");
    EXPECT_EQ(read_file(std::filesystem::path(folder()) / "kept/ewh2.json"), "one");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(folder()) / "kept"),
                            std::filesystem::directory_iterator()),
              1);

    // A failed write keeps the old entry and says nothing.
    qxkit::fileops::set_hook(qxkit::fileops::fail_op_from(qxkit::fileops::Op::write_data, 1, ENOSPC));
    testing::internal::CaptureStdout();
    sdlfe::write_kept_entry(cache, "ewh2", "two");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(read_file(std::filesystem::path(folder()) / "kept/ewh2.json"), "one");
}

TEST_F(CatalogCache, the_catalog_in_use_is_logged)
{
    // The one extra game, g, lists an original source, and no homes are given. log_catalog reports
    // homes as (none), the address asked from FL3_CATALOG_URL, and that g names an original
    // download.
    JsonObject no_homes = signed_catalog_object(
        20, {game_object("g", "fl3", 9).set("original", json_list({source_object().json()})).json()});
    upgrades::update::Catalog catalog;
    std::string error;
    std::vector<std::string> warnings;
    // Parsed as a fetched catalog for launcher version v2.4.1, then made the catalog in use, which
    // log_catalog reads without being passed it.
    ASSERT_TRUE(upgrades::update::read_fetched_catalog(no_homes.json(), "v2.4.1", &catalog, &warnings, &error));
    ASSERT_TRUE(upgrades::update::first_run_games(catalog));
    ScopedEnv url("FL3_CATALOG_URL", "file:///x/games.json");
    testing::internal::CaptureStdout();
    sdlfe::log_catalog(cache);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fl3: launcher: catalog: homes: (none)\n"
                                                      "fl3: launcher: catalog: asked at file:///x/games.json\n"
                                                      "fl3: launcher: catalog: g names an original download\n");
}

} // namespace

namespace {

TEST(CatalogFolder, lies_under_the_write_folder_or_beside_a_portable_program)
{
    sdlfe::CatalogCache cache;
    cache.root = "/home/player/data";
    // The catalog folder is <root>/catalog. With no root there is none.
    EXPECT_EQ(sdlfe::catalog_folder(cache), "/home/player/data/catalog");
    cache.root.clear();
    EXPECT_EQ(sdlfe::catalog_folder(cache), "");

    sdlfe::PortableMode portable;
    portable.requested = portable.active = true;
    portable.user_data = "/opt/launcher/user-data";
    sdlfe::set_portable_mode(portable);
    // Active portable mode overrides the root: the folder is <user_data>/catalog, whether a root
    // is set or not.
    EXPECT_EQ(sdlfe::catalog_folder(cache), "/opt/launcher/user-data/catalog");
    cache.root = "/home/player/data";
    EXPECT_EQ(sdlfe::catalog_folder(cache), "/opt/launcher/user-data/catalog");
    // Portable mode is process-wide, so the default is put back for later tests.
    sdlfe::set_portable_mode(sdlfe::PortableMode{});
}

} // namespace
