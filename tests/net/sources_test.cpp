/*
 * Tests the sources configuration. read_sources parses a JSON sources text into catalog addresses,
 * signing keys and unsigned_sums prefixes, with a fixed error message for each rule broken.
 * load_sources reads that text from a file, or falls back to the copy built from build_sources.h
 * and says which it used in a note. trusted_sources holds the process-wide active sources along
 * with next and revoked key lists, and trusted_keys combines them. Error texts are compared whole,
 * so changing a message in the readers needs the matching change here.
 */
#include <gtest/gtest.h>

#include "net/build_sources.h"
#include "net/sources.h"
#include "net/trusted_sources.h"
#include "support/temp_dir.h"

using namespace upgrades::update;

namespace {

// 64 hex digits, the key length read_sources accepts; the "bad key" row drops one digit.
const std::string key_a(64, 'a');
const std::string key_b(64, 'b');

// Builds an object with sources number 1. rest is inserted before the closing brace, so it must
// begin with a comma.
std::string sources_text(const std::string& catalog, const std::string& keys, const std::string& rest = "")
{
    return "{\"sources\": 1, \"catalog\": " + catalog + ", \"keys\": " + keys + rest + "}";
}

} // namespace

TEST(Sources, reading_a_sources_text)
{
    const std::string one = "[\"https://c.example.org/games.json\"]";
    const std::string seven = "[\"1\", \"2\", \"3\", \"4\", \"5\", \"6\", \"7\"]";
    struct Row {
        const char* label;
        std::string text;
        bool allow_file;
        std::string error; // empty: reads
    };
    const Row rows[] = {
        {"good",
         sources_text(one, "[\"" + key_a + "\"]", ", \"unsigned_sums\": [\"https://api.example.com/repos/o/\"]"), false,
         ""},
        {"no keys", sources_text(one, "[]"), false, ""},
        {"format 1.0", "{\"sources\": 1.0, \"catalog\": " + one + ", \"keys\": []}", false, ""},
        {"format 1.5", "{\"sources\": 1.5, \"catalog\": " + one + ", \"keys\": []}", false, ""},
        {"format 2", "{\"sources\": 2, \"catalog\": " + one + ", \"keys\": []}", false,
         "a sources format (2) this launcher does not read"},
        {"huge format", "{\"sources\": 100000000000000000000001, \"catalog\": " + one + ", \"keys\": []}", false,
         "a sources format (100000000000000000000001) this launcher does not read"},
        {"format one past the limit", "{\"sources\": 9223372036854775808, \"catalog\": " + one + ", \"keys\": []}",
         false, "a sources format (9223372036854775808) this launcher does not read"},
        // Multiplying past the limit would wrap this one round to exactly 1.
        {"format that wraps to 1", "{\"sources\": 92233720368547758081, \"catalog\": " + one + ", \"keys\": []}", false,
         "a sources format (92233720368547758081) this launcher does not read"},
        {"format below the limit", "{\"sources\": -9223372036854775809, \"catalog\": " + one + ", \"keys\": []}", false,
         "a sources format (-9223372036854775809) this launcher does not read"},
        {"format as text", "{\"sources\": \"1\", \"catalog\": " + one + ", \"keys\": []}", false, "no sources number"},
        {"no format", "{\"catalog\": " + one + ", \"keys\": []}", false, "no sources number"},
        {"not an object", "[1]", false, "not an object"},
        {"text after", sources_text(one, "[]") + " x", false,
         "text after the value at byte " + std::to_string(sources_text(one, "[]").size() + 1)},
        {"not JSON", "sources", false, "not JSON at byte 0"},
        {"empty catalog", sources_text("[]", "[]"), false, "catalog lists no address"},
        {"seven catalogs", sources_text(seven, "[]"), false, "catalog lists more than 6"},
        {"catalog missing", "{\"sources\": 1, \"keys\": []}", false, "no catalog"},
        {"catalog not a list", sources_text("\"https://c.example.org\"", "[]"), false, "catalog is not a list"},
        {"number in catalog", sources_text("[3]", "[]"), false, "catalog: not a text is not one"},
        {"http catalog", sources_text("[\"http://c.example.org/x\"]", "[]"), false,
         "catalog: http://c.example.org/x is not one"},
        {"catalog twice", sources_text("[\"https://c.example.org\", \"https://c.example.org\"]", "[]"), false,
         "catalog: https://c.example.org twice"},
        {"file refused", sources_text("[\"file:///tmp/games.json\"]", "[]"), false,
         "catalog: file:///tmp/games.json is not one"},
        {"file allowed", sources_text("[\"file:///tmp/games.json\"]", "[]"), true, ""},
        {"file climbing", sources_text("[\"file:///tmp/../etc/games.json\"]", "[]"), true,
         "catalog: file:///tmp/../etc/games.json is not one"},
        {"keys missing", "{\"sources\": 1, \"catalog\": " + one + "}", false, "no keys"},
        {"bad key", sources_text(one, "[\"" + key_a.substr(1) + "\"]"), false,
         "keys: " + key_a.substr(1) + " is not one"},
        {"same key in two cases", sources_text(one, "[\"" + key_a + "\", \"" + std::string(64, 'A') + "\"]"), false,
         "keys: " + key_a + " twice"},
        {"nine keys", sources_text(one, "[1,2,3,4,5,6,7,8,9]"), false, "keys lists more than 8"},
        {"unsigned sums not a list", sources_text(one, "[]", ", \"unsigned_sums\": {}"), false,
         "unsigned_sums is not a list"},
        {"bad unsigned sums", sources_text(one, "[]", ", \"unsigned_sums\": [\"https://a.example.org:1/\"]"), false,
         "unsigned_sums: https://a.example.org:1/ is not one"},
    };
    for (const Row& row : rows) {
        Sources sources;
        // error starts as "old", so each row shows it is cleared on success and overwritten on
        // failure.
        std::string error = "old";
        EXPECT_EQ(read_sources(row.text, row.allow_file, &sources, &error), row.error.empty()) << row.label;
        EXPECT_EQ(error, row.error) << row.label;
    }
}

TEST(Sources, keys_are_stored_lower_case_and_duplicates_of_other_members_ignored)
{
    // The second "keys" member, 5, would be invalid. It is ignored because the first member of
    // that name decides. The unknown "extra" member is ignored too.
    const std::string text = "{\"sources\": 1, \"catalog\": [\"https://c.example.org/a\"], \"keys\": [\"" +
                             std::string(64, 'B') + "\"], \"keys\": 5, \"extra\": true}";
    Sources sources;
    std::string error;
    ASSERT_TRUE(read_sources(text, false, &sources, &error)) << error;
    // The upper-case key is stored lower-cased.
    EXPECT_EQ(sources.keys, std::vector<std::string>{key_b});
    // A missing unsigned_sums member reads as an empty list.
    EXPECT_TRUE(sources.unsigned_sums.empty());
}

TEST(Sources, loading_falls_back_to_the_built_in_copy)
{
    fl3test::TempDir dir;
    std::string note;
    // An empty path falls back to the built-in copy, and the note shows the empty path before the
    // colon.
    Sources builtin = load_sources("", false, &note);
    EXPECT_EQ(note, "sources: the built-in copy (: it is not there)");
    ASSERT_EQ(builtin.catalog.size(), 3u);
    EXPECT_EQ(builtin.catalog[0], std::string("https://") + build::site_host + "/launcher/catalog.json");
    EXPECT_EQ(builtin.keys, std::vector<std::string>{build::signing_key});
    ASSERT_EQ(builtin.unsigned_sums.size(), 1u);
    EXPECT_EQ(builtin.unsigned_sums[0],
              std::string("https://") + build::api_host + "/repos/" + build::catalog_repo_owner + "/");

    const std::string missing = (dir / "missing.json").string();
    // A missing file falls back whatever allow_file is.
    load_sources(missing, true, &note);
    EXPECT_EQ(note, "sources: the built-in copy (" + missing + ": it is not there)");

    const std::string bad = (dir / "bad.json").string();
    // A file that read_sources refuses also falls back, with the reader's error inside the note.
    fl3test::write_file(bad, sources_text("[]", "[]"));
    Sources taken = load_sources(bad, true, &note);
    EXPECT_EQ(note, "sources: the built-in copy (" + bad + ": catalog lists no address)");
    EXPECT_EQ(taken.catalog, builtin.catalog);

    const std::string good = (dir / "good.json").string();
    fl3test::write_file(good, sources_text("[\"file:///srv/games.json\"]", "[\"" + key_a + "\"]"));
    taken = load_sources(good, true, &note);
    EXPECT_EQ(note, "sources: " + good);
    EXPECT_EQ(taken.catalog, std::vector<std::string>{"file:///srv/games.json"});
    taken = load_sources(good, false, &note);
    EXPECT_EQ(note, "sources: the built-in copy (" + good + ": catalog: file:///srv/games.json is not one)");
}

TEST(TrustedSources, key_lists_and_prefixes)
{
    Sources sources;
    sources.catalog = {"https://c.example.org/games.json"};
    const std::string file_key(64, '1');
    sources.keys = {file_key};
    sources.unsigned_sums = {"https://api.example.com/repos/Owner/"};
    // set_sources replaces the process-wide sources. The pointer from active_sources is held to
    // the end to show that a later replacement leaves it alive.
    set_sources(sources);
    std::shared_ptr<const Sources> held = active_sources();

    std::vector<std::string> next;
    for (char c : std::string("23456789c"))
        next.push_back(std::string(64, c));
    // "not a key" is dropped and the 'D' key is lower-cased. The file's own key is accepted as a
    // next key. The second call brings nine keys, but only six fit, giving eight in all.
    add_next_keys({"not a key", std::string(64, 'D'), file_key});
    add_next_keys(next);
    std::vector<std::string> expected_next = {std::string(64, 'd'), file_key};
    expected_next.insert(expected_next.end(), next.begin(), next.begin() + 6);
    EXPECT_EQ(next_keys(), expected_next) << "at most eight, lower-cased, in order added";

    // The active sources' key comes first, then the next keys, and file_key is listed once, so the
    // list is 1 + 7 = 8.
    std::vector<std::string> trusted = trusted_keys();
    ASSERT_EQ(trusted.size(), 8u) << "the file's key is listed once";
    EXPECT_EQ(trusted[0], file_key);
    EXPECT_EQ(trusted[1], std::string(64, 'd'));

    // Revoking lower-cases the keys and drops junk. It removes both keys from the next list, going
    // from 8 to 6, and from trusted_keys, even though file_key is still in the active sources.
    revoke_keys({std::string(64, 'D'), file_key, "junk"});
    EXPECT_EQ(revoked_keys(), (std::vector<std::string>{std::string(64, 'd'), file_key}));
    EXPECT_EQ(next_keys().size(), 6u);
    trusted = trusted_keys();
    EXPECT_EQ(trusted, std::vector<std::string>(next.begin(), next.begin() + 6)) << "revoked keys are never trusted";
    EXPECT_EQ(active_sources()->keys, std::vector<std::string>{file_key}) << "the active sources stay as they were";
    add_next_keys({file_key});
    EXPECT_EQ(next_keys().size(), 6u) << "a revoked key never comes back as a next key";

    // The match is a case-sensitive prefix test on the address. The listed prefix ends in '/', so
    // the owner without the slash does not match.
    EXPECT_TRUE(unsigned_sums_ok("https://api.example.com/repos/Owner/game/releases"));
    EXPECT_FALSE(unsigned_sums_ok("https://api.example.com/repos/owner/game/releases"));
    EXPECT_FALSE(unsigned_sums_ok("https://api.example.com/repos/Owner"));

    Sources other = sources;
    other.catalog = {"https://d.example.org/games.json"};
    set_sources(other);
    EXPECT_EQ(held->catalog[0], "https://c.example.org/games.json") << "a holder keeps the replaced sources alive";
}
