/*
 * Tests download_verified end to end against local HTTP servers. Each Home is one release home
 * serving the file, a SHA256SUMS and optionally its signature. The fixture assembles the homes
 * into one Release, with home 0 as the main assets and the rest as other_assets. Each test checks
 * the result kind, detail and digests, and the captured stdout log. It also checks whether the
 * file was requested and whether anything is left at dest. SetUp makes the fixture's trusted key
 * the only key in the sources, so signatures by other TestKeys fail unless a test changes the
 * sources.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/sha256.h"
#include "net/trusted_sources.h"
#include "net/verified_download.h"
#include "support/http_server.h"
#include "support/local_http.h"
#include "support/signing.h"
#include "support/temp_dir.h"

using namespace sdlfe;
using upgrades::update::Asset;
using upgrades::update::Release;
namespace fs = std::filesystem;

namespace {

const std::string file_name = "Ferro3-v2.1.0-win64.zip";
const std::string file_bytes(70000, 'z');

// The hex SHA-256 of bytes, the form publish writes into SHA256SUMS and the results report.
std::string digest_of(const std::string& bytes) { return sha256_hex(bytes.data(), bytes.size()); }

// One release home on its own server: the release file, its SHA256SUMS and the signature.
struct Home {
    fl3test::HttpServer server;
    std::vector<Asset> assets;

    // Serves the bytes and records an asset carrying the server url and the true size.
    void file(const std::string& bytes, const std::string& name = file_name)
    {
        server.serve_text("/" + name, bytes);
        assets.push_back({name, server.url("/" + name), bytes.size()});
    }
    void sums(const std::string& text)
    {
        server.serve_text("/SHA256SUMS", text);
        assets.push_back({"SHA256SUMS", server.url("/SHA256SUMS"), text.size()});
    }
    void signature(const std::string& text)
    {
        server.serve_text("/SHA256SUMS.sig", text);
        assets.push_back({"SHA256SUMS.sig", server.url("/SHA256SUMS.sig"), text.size()});
    }
    // A home that serves the file with a SHA256SUMS for `bytes`, signed by `key` (unsigned when null).
    void publish(const std::string& bytes, const fl3test::TestKey* key, const std::string& listed_digest = "")
    {
        file(bytes);
        // A line for other.zip comes first, so the lookup must pick the line that names file_name.
        // listed_digest lets a test list a digest that does not match the served bytes.
        std::string list = std::string(64, '0') + "  other.zip\n" +
                           (listed_digest.empty() ? digest_of(bytes) : listed_digest) + "  " + file_name + "\n";
        sums(list);
        // A null key leaves the home with no signature asset at all.
        if (key != nullptr)
            signature(key->sign(list) + "\n");
    }
    // Loopback address with the server's port, the form the log lines use to name a home.
    std::string host() const { return "127.0.0.1:" + std::to_string(server.port()); }
};

class VerifiedDownloadTest : public testing::Test {
protected:
    void SetUp() override
    {
        upgrades::update::Sources sources;
        sources.catalog = {"https://c.example.org/games.json"};
        sources.keys = {trusted.public_hex()};
        upgrades::update::set_sources(sources);
        // Retries wait 1 ms here instead of the 100 ms restored in TearDown. The sources set here
        // are process-wide, so each test starts from them.
        set_retry_step_for_tests(std::chrono::milliseconds(1));
    }
    void TearDown() override { set_retry_step_for_tests(std::chrono::milliseconds(100)); }

    Home& home()
    {
        // Homes live behind unique_ptr, so a reference returned earlier stays valid as the vector
        // grows.
        homes.push_back(std::make_unique<Home>());
        return *homes.back();
    }

    // The release as gathered across the homes, home 0 first.
    VerifiedDownload run(std::vector<bool> unsigned_ok = {}, bool from_first = true,
                         const DownloadProgress& progress = {})
    {
        Release release;
        release.tag = "v2.1.0";
        release.from_first_home = from_first;
        for (std::size_t i = 0; i < homes.size(); ++i) {
            // A home with no entry in unsigned_ok counts as not allowed unsigned sums.
            bool ok = i < unsigned_ok.size() && unsigned_ok[i];
            if (i == 0) {
                release.assets = homes[i]->assets;
                release.unsigned_sums_ok = ok;
            } else {
                release.other_assets.push_back(homes[i]->assets);
                release.other_unsigned_sums_ok.push_back(ok);
            }
        }
        // Captures stdout, so log holds exactly what this one run printed.
        testing::internal::CaptureStdout();
        VerifiedDownload result =
            download_verified(release, {file_name, "", 0}, dest, progress, false, "games download");
        log = testing::internal::GetCapturedStdout();
        return result;
    }

    fl3test::LocalHttp local_http;
    fl3test::TestKey trusted{"verified download test key"};
    fl3test::TestKey stranger{"a key nobody trusts"};
    std::vector<std::unique_ptr<Home>> homes;
    fl3test::TempDir dir;
    std::string dest = (dir / file_name).string();
    std::string log;
};

} // namespace

TEST_F(VerifiedDownloadTest, signed_sums_and_a_matching_file)
{
    home().publish(file_bytes, &trusted);
    VerifiedDownload result = run({}, true);
    EXPECT_EQ(result.kind, VerifiedDownload::ok) << result.detail;
    EXPECT_EQ(result.sha256, digest_of(file_bytes));
    EXPECT_TRUE(result.from_first_home);
    EXPECT_EQ(fl3test::read_file(dest), file_bytes);
    EXPECT_EQ(log, "");
    // from_first_home in the result follows the release's flag when the first home succeeds.
    EXPECT_FALSE(run({}, false).from_first_home) << "as the release says";
}

TEST_F(VerifiedDownloadTest, what_a_single_home_can_get_wrong)
{
    const std::string other_digest(64, 'b');
    struct Row {
        const char* label;
        std::function<void(Home&)> publish;
        bool unsigned_ok;
        std::int32_t kind;
        std::string detail;
        bool file_asked;
    };
    // Rows where the sums are untrusted or missing never request the file. A file shorter than its
    // listed size reads as a mismatch, not a stopped transfer. A signature asset that returns 404
    // is reported the same way as a signature that fails to check.
    const Row rows[] = {
        {"digest mismatch", [&](Home& h) { h.publish(file_bytes, &trusted, other_digest); }, false,
         VerifiedDownload::mismatch, "", true},
        {"cut off mid-transfer",
         [&](Home& h) {
             fl3test::HttpReply cut;
             cut.body = file_bytes;
             cut.cut_at = 1000;
             h.publish(file_bytes, &trusted);
             h.server.serve("/" + file_name, cut);
         },
         false, VerifiedDownload::stopped, "transfer closed with 65000 bytes remaining to read", true},
        {"shorter than listed",
         [&](Home& h) {
             h.publish(file_bytes, &trusted);
             h.server.serve_text("/" + file_name, file_bytes.substr(0, 5000));
         },
         false, VerifiedDownload::mismatch, "", true},
        {"unsigned sums", [&](Home& h) { h.publish(file_bytes, nullptr); }, false, VerifiedDownload::sums_not_trusted,
         "its SHA256SUMS is not signed", false},
        {"signed by an unknown key", [&](Home& h) { h.publish(file_bytes, &stranger); }, false,
         VerifiedDownload::sums_not_trusted, "its SHA256SUMS.sig does not check against the launcher's keys", false},
        {"signature of other bytes",
         [&](Home& h) {
             h.publish(file_bytes, nullptr);
             h.signature(trusted.sign("something else"));
         },
         false, VerifiedDownload::sums_not_trusted, "its SHA256SUMS.sig does not check against the launcher's keys",
         false},
        {"signature file missing on the server",
         [&](Home& h) {
             h.publish(file_bytes, nullptr);
             h.assets.push_back({"SHA256SUMS.sig", h.server.url("/gone.sig"), 129});
         },
         false, VerifiedDownload::sums_not_trusted, "its SHA256SUMS.sig does not check against the launcher's keys",
         false},
        {"sums do not name the file",
         [&](Home& h) {
             h.file(file_bytes);
             std::string list = digest_of(file_bytes) + "  dir/" + file_name + "\n";
             h.sums(list);
             h.signature(trusted.sign(list));
         },
         false, VerifiedDownload::no_sums_line, "", false},
        {"no SHA256SUMS listed", [&](Home& h) { h.file(file_bytes); }, false, VerifiedDownload::no_sums, "", false},
        {"SHA256SUMS not there",
         [&](Home& h) {
             h.file(file_bytes);
             h.assets.push_back({"SHA256SUMS", h.server.url("/none"), 10});
         },
         false, VerifiedDownload::sums_not_fetched, "The requested URL returned error: 404", false},
        {"file not there",
         [&](Home& h) {
             h.publish(file_bytes, &trusted);
             h.assets[0].url = h.server.url("/none.zip");
         },
         false, VerifiedDownload::stopped, "The requested URL returned error: 404", true},
    };
    for (const Row& row : rows) {
        homes.clear();
        Home& h = home();
        row.publish(h);
        // An earlier file at dest shows that each failed run removes it.
        fl3test::write_file(dest, "an earlier file");
        VerifiedDownload result = run({row.unsigned_ok});
        EXPECT_EQ(result.kind, row.kind) << row.label << ": " << log;
        EXPECT_EQ(result.detail, row.detail) << row.label;
        EXPECT_EQ(result.sha256, "") << row.label;
        EXPECT_FALSE(fs::exists(dest)) << row.label << ": nothing unverified is kept";
        EXPECT_FALSE(fs::exists(dest + ".part")) << row.label;
        // The path part of the file's url, used to ask the server whether it was requested.
        const std::string file_target = h.assets[0].url.substr(h.server.url("").size());
        EXPECT_EQ(h.server.count(file_target) > 0, row.file_asked) << row.label;
        // With a single home, no failure mentions a next home.
        EXPECT_EQ(log.find("; trying the next home"), std::string::npos) << row.label;
    }
}

TEST_F(VerifiedDownloadTest, mismatch_reports_both_digests)
{
    const std::string listed(64, 'b');
    Home& h = home();
    // The listed digest is upper-case, and the result and log report it lower-cased.
    h.publish(file_bytes, &trusted, std::string(64, 'B'));
    VerifiedDownload result = run();
    EXPECT_EQ(result.kind, VerifiedDownload::mismatch);
    EXPECT_EQ(result.expected_sha256, listed) << "lower-cased from SHA256SUMS";
    EXPECT_EQ(result.actual_sha256, digest_of(file_bytes));
    EXPECT_NE(log.find("fl3: launcher: games download: " + file_name + " from " + h.host() + ": it is " +
                       digest_of(file_bytes) + ", SHA256SUMS says " + listed + "\n"),
              std::string::npos)
        << log;
}

TEST_F(VerifiedDownloadTest, a_home_allowed_unsigned_sums)
{
    Home& h = home();
    h.publish(file_bytes, nullptr);
    VerifiedDownload result = run({true});
    EXPECT_EQ(result.kind, VerifiedDownload::ok);
    EXPECT_EQ(log, "fl3: launcher: games download: " + file_name + "'s SHA256SUMS from " + h.host() +
                       ": unsigned, taken (a home sources.json allows that of)\n");

    // A signature by an untrusted key, added to a home allowed unsigned sums, still leads to
    // success.
    h.signature(stranger.sign("x"));
    EXPECT_EQ(run({true}).kind, VerifiedDownload::ok) << "a signature that does not check is no worse than none";
    EXPECT_NE(log.find("unsigned, taken"), std::string::npos);
}

TEST_F(VerifiedDownloadTest, a_revoked_key_is_not_trusted)
{
    fl3test::TestKey revoked("a key that was revoked");
    // The key is revoked before it is added to the active sources, and its signature is still
    // refused.
    upgrades::update::revoke_keys({revoked.public_hex()});
    upgrades::update::Sources sources = *upgrades::update::active_sources();
    sources.keys.push_back(revoked.public_hex());
    upgrades::update::set_sources(sources);
    home().publish(file_bytes, &revoked);
    EXPECT_EQ(run().kind, VerifiedDownload::sums_not_trusted);
}

TEST_F(VerifiedDownloadTest, a_home_without_a_trusted_digest_borrows_one)
{
    Home& first = home();
    first.publish(file_bytes, nullptr);
    Home& second = home();
    second.publish(file_bytes, &trusted);
    // The first home's sums are unsigned and not allowed. Its file is fetched once and checked
    // against the second home's signed digest, and the second home's file is never requested.
    VerifiedDownload result = run({false, false});
    EXPECT_EQ(result.kind, VerifiedDownload::ok);
    EXPECT_TRUE(result.from_first_home) << "downloaded from the first home with the second's digest";
    EXPECT_EQ(first.server.count("/" + file_name), 1);
    EXPECT_EQ(second.server.count("/" + file_name), 0);
    EXPECT_EQ(log, "fl3: launcher: games download: " + file_name + " from " + first.host() +
                       ": its SHA256SUMS is not signed\n");
}

TEST_F(VerifiedDownloadTest, homes_that_disagree_or_have_no_digest)
{
    Home& first = home();
    first.publish(file_bytes, nullptr);
    // The two signed homes list different digests, so there is none to borrow. The first home's
    // file is never requested, and the result keeps the first home's failure.
    home().publish(file_bytes, &trusted, std::string(64, 'c'));
    home().publish(file_bytes, &trusted, std::string(64, 'd'));
    VerifiedDownload result = run();
    EXPECT_EQ(result.kind, VerifiedDownload::sums_not_trusted);
    EXPECT_EQ(result.detail, "its SHA256SUMS is not signed");
    EXPECT_NE(log.find("from " + first.host() + ": the other homes' SHA256SUMS disagree; trying the next home\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(first.server.count("/" + file_name), 0);

    homes.clear();
    home().publish(file_bytes, nullptr);
    // A signature by the stranger key gives the second home no trusted digest either.
    home().publish(file_bytes, &stranger);
    result = run();
    EXPECT_EQ(result.kind, VerifiedDownload::sums_not_trusted);
    EXPECT_EQ(result.detail, "its SHA256SUMS is not signed") << "the first home's failure is reported";
    EXPECT_NE(log.find(": no SHA256SUMS line for it; trying the next home\n"), std::string::npos) << log;
    EXPECT_NE(log.find(": no SHA256SUMS line for it\n"), std::string::npos) << "the last home has no suffix";
}

TEST_F(VerifiedDownloadTest, falls_back_to_the_next_home)
{
    Home& broken = home();
    broken.publish(file_bytes, &trusted);
    // The first home's file url returns 404, so the run moves on and the mirror supplies the file.
    broken.assets[0].url = broken.server.url("/gone.zip");
    Home& mirror = home();
    mirror.publish(file_bytes, &trusted);
    VerifiedDownload result = run({}, true);
    EXPECT_EQ(result.kind, VerifiedDownload::ok);
    EXPECT_FALSE(result.from_first_home);
    EXPECT_EQ(log, "fl3: launcher: games download: " + file_name + " from " + broken.host() +
                       ": the download stopped: The requested URL returned error: 404; trying the next home\n"
                       "fl3: launcher: games download: " +
                       file_name + " downloaded from " + mirror.host() + "\n");

    // A wrong file from the first home is removed and never reused by the next.
    homes.clear();
    // This home serves 'w' bytes under the correct digest, so the check fails. The bad file is
    // removed and the second home's download takes its place.
    home().publish(std::string(70000, 'w'), &trusted, digest_of(file_bytes));
    home().publish(file_bytes, &trusted);
    result = run();
    EXPECT_EQ(result.kind, VerifiedDownload::ok);
    EXPECT_EQ(fl3test::read_file(dest), file_bytes);
}

TEST_F(VerifiedDownloadTest, no_home_lists_the_file)
{
    Home& h = home();
    h.publish(file_bytes, &trusted);
    // After the rename no home lists file_name. The result is stopped with no detail and no log,
    // and the earlier file at dest is still removed.
    h.assets[0].name = "another.zip";
    fl3test::write_file(dest, "earlier");
    VerifiedDownload result = run();
    EXPECT_EQ(result.kind, VerifiedDownload::stopped);
    EXPECT_EQ(result.detail, "");
    EXPECT_EQ(log, "");
    EXPECT_FALSE(fs::exists(dest));
}

TEST_F(VerifiedDownloadTest, cancel_while_downloading_or_when_checking_begins)
{
    home().publish(file_bytes, &trusted);
    home().publish(file_bytes, &trusted);
    // A progress callback that returns false cancels the run, and the second home is never tried.
    EXPECT_EQ(run({}, true, [](double, std::uint64_t, bool) { return false; }).kind, VerifiedDownload::canceled);
    EXPECT_EQ(homes[1]->server.count("/" + file_name), 0) << "no other home after a cancel";

    std::vector<bool> thirds;
    // The third argument is true once with fraction 1.0 and the full byte count. Returning false
    // at that point cancels as checking begins, and nothing is left at dest.
    VerifiedDownload result = run({}, true, [&](double fraction, std::uint64_t bytes, bool third) {
        thirds.push_back(third);
        if (third) {
            EXPECT_EQ(fraction, 1.0);
            EXPECT_EQ(bytes, file_bytes.size());
        }
        return !third;
    });
    EXPECT_EQ(result.kind, VerifiedDownload::canceled);
    EXPECT_EQ(result.detail, "");
    ASSERT_FALSE(thirds.empty());
    EXPECT_TRUE(thirds.back());
    EXPECT_FALSE(fs::exists(dest));
}
