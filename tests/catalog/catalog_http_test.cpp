// The catalog fetched from a web server: the path a real run takes, with the test server on
// 127.0.0.1 standing in for the catalog addresses.
#include <gtest/gtest.h>

#include "catalog/catalog_choice.h"
#include "catalog/catalog_fetch.h"
#include "common/sha256.h"
#include "support/http_server.h"
#include "support/local_http.h"
#include "tests/catalog/catalog_cache_fixture.h"

namespace {

using namespace fl3test;

// The PNG file signature, so the served badge starts like a PNG file.
const std::string png_start("\x89PNG\r\n\x1a\n", 8);

// Fixture that serves the catalog from a local test server and trusts the fixture key at two
// addresses, a main one and a mirror.
class CatalogOverHttp : public CatalogCacheTest {
protected:
    void SetUp() override
    {
        CatalogCacheTest::SetUp();
        trust(key, {server.url("/launcher/games.json"), server.url("/mirror/games.json")});
    }

    // Returns the fetch's log lines and reports through cached whether a new catalog was written
    // to the cache.
    std::string fetch(bool* cached)
    {
        testing::internal::CaptureStdout();
        *cached = sdlfe::fetch_catalog(cache, false);
        return testing::internal::GetCapturedStdout();
    }

    LocalHttp local_http;
    HttpServer server;
    // FL3_CATALOG_URL is unset for the whole test, so the trusted addresses are the ones asked.
    ScopedEnv no_test_url{"FL3_CATALOG_URL", std::nullopt};
};

TEST_F(CatalogOverHttp, a_signed_catalog_and_its_art_are_cached_and_swapped_in)
{
    const std::string badge = png_start + "the new game's badge";
    // The badge digest is the hash of the served bytes, so the fetched art matches what the
    // catalog names.
    JsonObject game =
        game_object("newgame", "fl3", 9).text("badge_sha256", sdlfe::sha256_hex(badge.data(), badge.size()));
    const std::string text = signed_catalog_object(20, {game.json()}).json();
    server.serve_text("/launcher/games.json", text);
    server.serve_text("/launcher/games.json.sig", signature_file(key, text));
    server.serve_text("/launcher/art/badge_newgame.png", badge);
    // The mirror answers 404; its log line is still expected below.
    server.serve("/mirror/games.json", HttpReply{404});

    bool cached = false;
    std::string output = fetch(&cached);
    ASSERT_TRUE(cached) << output;
    EXPECT_TRUE(
        has_line(output, "fl3: launcher: catalog at " + server.url("/launcher/games.json") + ": answered, signed"))
        << output;
    EXPECT_NE(output.find("fl3: launcher: catalog at " + server.url("/mirror/games.json") + ": "), std::string::npos)
        << output;
    EXPECT_EQ(cached_text(), text);
    EXPECT_EQ(read_file(std::filesystem::path(folder()) / "badge_newgame.png"), badge);
    // The catalog and its signature are asked past caches; the art may come from one.
    for (const HttpRequest& request : server.requests()) {
        // The catalog and its .sig are asked with "no-cache"; a .png request has no cache-control
        // header.
        bool catalog = !request.target.ends_with(".png");
        EXPECT_EQ(request.header("cache-control"), catalog ? "no-cache" : "") << request.target;
    }

    // The main loop then puts it in use while the launcher is open.
    ASSERT_EQ(upgrades::update::game_count(), 7);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(sdlfe::take_fetched_catalog(cache));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(upgrades::update::game_count(), 8);
    EXPECT_STREQ(upgrades::update::game_names(upgrades::update::as_game(7)).key, "newgame");
}

TEST_F(CatalogOverHttp, a_server_that_fails_or_forges_leaves_the_cache)
{
    TestKey stranger("a stranger's key over http");
    const std::string old = signed_catalog_object(18).json();
    const std::string text = signed_catalog_object(20).json();
    struct Row {
        const char* label;
        HttpReply catalog;
        HttpReply signature;
        std::string line_start; // after "fl3: launcher: catalog at <address>: "
    } rows[] = {
        {"no catalog", HttpReply{404}, HttpReply{200, signature_file(key, text)}, ""},
        {"no signature", HttpReply{200, text}, HttpReply{404}, "not used: no signature ("},
        {"another key", HttpReply{200, text}, HttpReply{200, signature_file(stranger, text)},
         "not used: its signature does not check against the launcher's keys"},
        {"a body cut short", HttpReply{200, text, "", {}, true, 100}, HttpReply{200, signature_file(key, text)}, ""},
    };
    for (const Row& row : rows) {
        // Revision 18 is seeded in every row, so an unchanged cache proves each failed fetch left
        // it alone.
        seed_cache(old);
        server.serve("/launcher/games.json", row.catalog);
        server.serve("/launcher/games.json.sig", row.signature);
        server.serve("/mirror/games.json", HttpReply{404});
        // cached starts true so the check proves fetch_catalog writes false.
        bool cached = true;
        std::string output = fetch(&cached);
        EXPECT_FALSE(cached) << row.label;
        std::string start = "fl3: launcher: catalog at " + server.url("/launcher/games.json") + ": " + row.line_start;
        EXPECT_NE(output.find(start), std::string::npos) << row.label << "\n" << output;
        EXPECT_EQ(output.find("answered, signed"), std::string::npos) << row.label << "\n" << output;
        EXPECT_EQ(cached_text(), old) << row.label;
    }
}

} // namespace
