/*
 * Tests how the launcher builds the homes it asks for releases, and how it asks them. update_homes
 * turns an override text into homes, splitting at the first '|', and catalog_homes fills catalog
 * addresses for one repository. ask_homes fetches each home in turn, logs one line per home and
 * returns one answer each. The fixture tests go end to end through check_launcher_update against a
 * local server. One sets the FL3_UPDATE_API variable; the other uses catalog homes taken up by
 * first_run_games.
 */
#include <gtest/gtest.h>

#include "catalog/run_games.h"
#include "net/placeholder.h"
#include "net/release_homes.h"
#include "net/trusted_sources.h"
#include "support/http_server.h"
#include "support/local_http.h"
#include "support/release_lists.h"

using namespace sdlfe;
using upgrades::update::CatalogHome;
using upgrades::update::Home;

namespace {

// The expected address, first-home mark and unsigned-sums mark of one home.
struct HomeRow {
    std::string url;
    bool first;
    bool unsigned_ok;
};

void expect_homes(const std::vector<Home>& homes, const std::vector<HomeRow>& expected, const std::string& label)
{
    ASSERT_EQ(homes.size(), expected.size()) << label;
    for (std::size_t i = 0; i < homes.size(); ++i) {
        EXPECT_EQ(homes[i].url, expected[i].url) << label << " home " << i;
        EXPECT_EQ(homes[i].first, expected[i].first) << label << " home " << i;
        EXPECT_EQ(homes[i].unsigned_sums_ok, expected[i].unsigned_ok) << label << " home " << i;
    }
}

// Sources with one catalog address and prefix as the only unsigned_sums entry.
upgrades::update::Sources sources_with_prefix(const std::string& prefix)
{
    upgrades::update::Sources sources;
    sources.catalog = {"https://c.example.org/games.json"};
    sources.unsigned_sums = {prefix};
    return sources;
}

} // namespace

TEST(ReleaseHomes, override_addresses)
{
    // Only the first {repo} is filled and {count} is left as written; a single address, even an
    // empty one, becomes the first home with unsigned sums accepted.
    expect_homes(update_homes("https://a/{repo}/{repo}?n={count}", "r", 20, {}),
                 {{"https://a/r/{repo}?n={count}", true, true}}, "one address");
    expect_homes(update_homes("", "r", 20, {}), {{"", true, true}}, "empty text");
    // With two addresses, the part before '|' is a plain mirror and the part after it is the first
    // home. The text splits only at the first '|', so "B|C" stays one address. An empty repository
    // just removes the placeholder.
    expect_homes(update_homes("A{repo}|B{repo}", "r", 20, {}), {{"Ar", false, false}, {"Br", true, true}},
                 "two addresses");
    expect_homes(update_homes("A|B|C", "", 20, {}), {{"A", false, false}, {"B|C", true, true}}, "three addresses");
    expect_homes(update_homes("{repo}x", "", 20, {}), {{"x", true, true}}, "empty repository");
    EXPECT_EQ(fill_repo("fl3-qx", "a/{repo}/b/{repo}"), "a/fl3-qx/b/{repo}");
    // Each occurrence is replaced once, and the inserted text is not scanned again.
    EXPECT_EQ(fill_every("{t}{t}", {"t", "{t}"}), "{t}{t}");
}

TEST(ReleaseHomes, catalog_homes_fill_every_field)
{
    upgrades::update::set_sources(sources_with_prefix("https://api.example.com/repos/Owner/"));
    // {repo} and {count} are filled at every place, while the mirror's fixed limit=40 stays. The
    // address matching the prefix set above is marked first with unsigned sums accepted; the one
    // differing only in the case of Owner is not.
    std::vector<CatalogHome> homes = {
        {"ch", "https://api.example.com/repos/Owner/{repo}/releases?per_page={count}&again={count}", 1},
        {"mr", "https://m.example.org/{repo}/{repo}/releases?limit=40", 2},
        {"lc", "https://api.example.com/repos/owner/{repo}/releases", 3},
    };
    expect_homes(catalog_homes(homes, "ferro3-qx", 20),
                 {{"https://api.example.com/repos/Owner/ferro3-qx/releases?per_page=20&again=20", true, true},
                  {"https://m.example.org/ferro3-qx/ferro3-qx/releases?limit=40", false, false},
                  {"https://api.example.com/repos/owner/ferro3-qx/releases", false, false}},
                 "catalog");
    EXPECT_TRUE(catalog_homes({}, "x", 1).empty());
    // The same version that appears in the launcher's user-agent header in the fetch tests.
    EXPECT_EQ(launcher_version_text(), "2.4.1");
}

class ReleaseHomesAsked : public testing::Test {
protected:
    // first_run_games keeps the run's games in process-wide state, so each test forgets them
    // afterwards.
    void TearDown() override { upgrades::update::forget_run_games_for_tests(); }

    std::string setup_list(const std::string& version)
    {
        // A one-release list whose Setup file points at this server.
        return fl3test::release_list_json(
            {{"v" + version, {{"Ironmark-Launcher-Setup-" + version + ".exe", server.url("/setup.exe"), 1}}}});
    }

    fl3test::LocalHttp local_http;
    fl3test::HttpServer server;
    // Starts each test with FL3_UPDATE_API unset; set() gives it a value for a single test.
    fl3test::ScopedEnv update_api{"FL3_UPDATE_API", std::nullopt};
};

TEST_F(ReleaseHomesAsked, every_home_is_asked_and_logged)
{
    server.serve_text("/a", "[]");
    server.serve_text("/empty", "");
    std::vector<Home> homes = {
        {server.url("/a"), true, true}, {server.url("/empty"), false, false}, {server.url("/missing"), false, true}};
    testing::internal::CaptureStdout();
    std::vector<upgrades::update::Answer> answers = ask_homes(homes, 10, false, "games: fl3");
    std::string log = testing::internal::GetCapturedStdout();
    // Homes are asked in order, with one log line each. A body logs 'answered' and a failure logs
    // its error after the colon. An empty body with no error leaves the reason blank.
    EXPECT_EQ(log, "fl3: launcher: games: fl3 at " + server.url("/a") + ": answered\n" +
                       "fl3: launcher: games: fl3 at " + server.url("/empty") + ": \n" +
                       "fl3: launcher: games: fl3 at " + server.url("/missing") +
                       ": The requested URL returned error: 404\n");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].text, "[]");
    EXPECT_TRUE(answers[0].first);
    EXPECT_TRUE(answers[0].unsigned_sums_ok);
    // Each answer keeps its home's marks, the failed 404 one included.
    EXPECT_EQ(answers[1].text, "");
    EXPECT_EQ(answers[1].error, "");
    EXPECT_EQ(answers[2].error, "The requested URL returned error: 404");
    EXPECT_TRUE(answers[2].unsigned_sums_ok);
}

TEST_F(ReleaseHomesAsked, launcher_check_through_the_override)
{
    server.serve_text("/mirror", setup_list("2.4.1"));
    server.serve_text("/first", setup_list("2.5.0"));
    // The mirror's {repo} comes out empty and the first home's {count} stays literal, as the log
    // below shows.
    update_api.set(server.url("/mirror{repo}") + "|" + server.url("/first?n={count}"));
    testing::internal::CaptureStdout();
    upgrades::update::Verdict verdict = check_launcher_update("v2.4.1", upgrades::update::homes());
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "fl3: launcher: update check at " + server.url("/mirror") + ": answered\n" +
                       "fl3: launcher: update check at " + server.url("/first?n={count}") + ": answered\n");
    // Only the first home lists 2.5.0, so it is offered from there with unsigned sums accepted.
    EXPECT_EQ(verdict.state, upgrades::update::Verdict::update_offered);
    EXPECT_EQ(verdict.text, "Ferrolance 3 Vidarod 2.5.0 is out (this is 2.4.1).");
    EXPECT_TRUE(verdict.release.from_first_home);
    EXPECT_TRUE(verdict.release.unsigned_sums_ok);
}

TEST_F(ReleaseHomesAsked, launcher_check_through_the_catalog_homes)
{
    upgrades::update::Catalog catalog = upgrades::update::builtin_catalog();
    catalog.homes = {{"ch", server.url("/api/{repo}?per_page={count}"), 1}, {"mr", server.url("/mirror/{repo}"), 2}};
    // The run's games are cleared first, so first_run_games takes up this catalog.
    upgrades::update::forget_run_games_for_tests();
    ASSERT_TRUE(upgrades::update::first_run_games(catalog));
    upgrades::update::set_sources(sources_with_prefix(server.url("/api/")));
    server.serve_text("/mirror/ferro3-qx", setup_list("2.4.0"));

    testing::internal::CaptureStdout();
    upgrades::update::Verdict verdict = check_launcher_update("v2.4.1", upgrades::update::homes());
    std::string log = testing::internal::GetCapturedStdout();
    const std::string miss = ": The requested URL returned error: 404\n";
    // Both homes are asked for fl3-qx and then for ferro3-qx, with {count} filled as 40; only the
    // mirror's ferro3-qx path is served, and the others answer 404.
    EXPECT_EQ(log, "fl3: launcher: update check at " + server.url("/api/fl3-qx?per_page=40") + miss +
                       "fl3: launcher: update check at " + server.url("/mirror/fl3-qx") + miss +
                       "fl3: launcher: update check at " + server.url("/api/ferro3-qx?per_page=40") + miss +
                       "fl3: launcher: update check at " + server.url("/mirror/ferro3-qx") + ": answered\n");
    // The only list read has 2.4.0, below the running 2.4.1, so the verdict is newest and the
    // release carries the mirror's marks.
    EXPECT_EQ(verdict.state, upgrades::update::Verdict::newest);
    EXPECT_EQ(verdict.text, "This is the newest Ferrolance 3 Vidarod (2.4.1).");
    EXPECT_FALSE(verdict.release.from_first_home);
    EXPECT_FALSE(verdict.release.unsigned_sums_ok);
}
