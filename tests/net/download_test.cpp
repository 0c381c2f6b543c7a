/*
 * Runs download_file end to end against a local test server whose replies can be cut, reset,
 * slowed or made to ignore Range. Each case checks the kept file, the Range headers sent, the
 * stdout log, and the error and canceled outputs. The fixture shortens the wait between tries to 1
 * ms, and its get() helper also checks the digest reported for what was kept. Cases cover resume,
 * start-over, the five-try limit, errors that are not retried, and a cancel or close during a
 * transfer or a wait.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sys/wait.h>
#include <thread>

#include "common/closing.h"
#include "common/sha256.h"
#include "net/download.h"
#include "support/http_server.h"
#include "support/local_http.h"
#include "support/temp_dir.h"

using namespace sdlfe;
namespace fs = std::filesystem;

namespace {

const std::uint64_t mb3 = 3145728;

// Produces deterministic letters. The i/251 term breaks the 26-byte cycle of i*7, so bytes placed
// at a wrong offset differ from the right ones. Worked: i=251 gives 1758 % 26 = 16, which is 'q',
// where i*7 alone gives 'p'.
std::string pattern(std::size_t size, char seed = 'a')
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + (i * 7 + i / 251) % 26);
    return bytes;
}

// Whether this process has a child, running or ended and not yet collected; nothing is collected.
bool has_children()
{
    siginfo_t info{};
    // WNOWAIT leaves any ended child uncollected for download_file's own wait. A 0 return means a
    // child exists, and any failure other than ECHILD is also counted as one.
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 || errno != ECHILD;
}

fl3test::HttpReply body(const std::string& bytes)
{
    fl3test::HttpReply reply;
    reply.body = bytes;
    return reply;
}

// reset ends the reply with a connection reset, seen as curl 56, while a plain cut ends in a
// 'transfer closed' error.
fl3test::HttpReply cut(const std::string& bytes, std::int64_t at, bool reset)
{
    fl3test::HttpReply reply = body(bytes);
    reply.cut_at = at;
    reply.reset = reset;
    return reply;
}

class Download : public testing::Test {
protected:
    void SetUp() override { set_retry_step_for_tests(std::chrono::milliseconds(1)); }
    // The step is global, so it is put back for later tests.
    void TearDown() override { set_retry_step_for_tests(std::chrono::milliseconds(100)); }

    // Downloads `target` to dest and captures the log. Every download that is kept must come with
    // the digest of exactly what was kept, hashed while it arrived, across resumes and start-overs.
    bool get(const std::string& target, std::uint64_t expected, const DownloadProgress& progress = {})
    {
        testing::internal::CaptureStdout();
        // Starts as a marker value, so the checks below fail if download_file never writes the
        // digest; on failure the call must clear it to empty.
        std::string arrived = "not set";
        bool ok = download_file(server.url(target), dest, expected, progress, error, canceled, false, &arrived);
        log = testing::internal::GetCapturedStdout();
        if (ok) {
            const std::string kept = fl3test::read_file(dest);
            EXPECT_EQ(arrived, sdlfe::sha256_hex(kept.data(), kept.size())) << target;
        } else {
            EXPECT_EQ(arrived, "") << target;
        }
        return ok;
    }

    std::vector<std::string> ranges() const
    {
        std::vector<std::string> seen;
        for (const fl3test::HttpRequest& request : server.requests())
            seen.push_back(request.header("range"));
        return seen;
    }

    fl3test::LocalHttp local_http;
    fl3test::HttpServer server;
    fl3test::TempDir dir;
    std::string dest = (dir / "file.zip").string();
    std::string error;
    // Starts true so each test proves download_file writes false when the download is not
    // canceled.
    bool canceled = true;
    std::string log;
};

} // namespace

TEST_F(Download, whole_file_in_one_run)
{
    const std::string bytes = pattern(100000);
    server.serve("/f.zip", body(bytes));
    fl3test::write_file(dest + ".part", "left from an earlier call");
    fl3test::write_file(dest, "an older file of the same name");
    ASSERT_TRUE(get("/f.zip", bytes.size())) << error;
    EXPECT_FALSE(canceled);
    EXPECT_EQ(fl3test::read_file(dest), bytes);
    EXPECT_FALSE(fs::exists(dest + ".part"));
    EXPECT_EQ(ranges(), std::vector<std::string>{""}) << "an old part file is never resumed";
    fl3test::HttpRequest request = server.requests()[0];
    // Downloads send the unversioned agent and not the JSON Accept header that fetches use.
    EXPECT_EQ(request.header("user-agent"), "FL3-Vidarod-launcher");
    EXPECT_NE(request.header("accept"), "application/vnd.github+json");
    EXPECT_EQ(log, "");
}

TEST_F(Download, resumes_after_a_broken_connection)
{
    const std::string bytes = pattern(4 * 1048576);
    server.serve_in_turn("/f.zip", {cut(bytes, mb3, true), body(bytes)});
    ASSERT_TRUE(get("/f.zip", bytes.size())) << error;
    EXPECT_EQ(fl3test::read_file(dest), bytes);
    // The second request continues at 3145728 bytes, where the reset cut the first, and the log
    // gives curl 56 and that byte count.
    EXPECT_EQ(ranges(), (std::vector<std::string>{"", "bytes=3145728-"}));
    EXPECT_EQ(log, "fl3: launcher: download: " + server.url("/f.zip") +
                       " stopped at 3145728 bytes (curl 56); trying again in 5 s\n");
}

TEST_F(Download, gives_up_when_a_try_gets_no_further)
{
    const std::string bytes = pattern(4 * 1048576);
    // The resumed try resets before any new byte arrives and ends at the same count. The plan then
    // gives up with curl's text and removes the part file.
    server.serve_in_turn("/f.zip", {cut(bytes, mb3, true), cut(bytes, 0, true)});
    EXPECT_FALSE(get("/f.zip", bytes.size()));
    EXPECT_FALSE(canceled);
    EXPECT_EQ(error, "Recv failure: Connection reset by peer");
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_FALSE(fs::exists(dest + ".part"));
    EXPECT_FALSE(fs::exists(dest));
}

TEST_F(Download, at_most_five_tries)
{
    const std::string bytes = pattern(1000);
    std::vector<fl3test::HttpReply> replies;
    for (int i = 0; i < 6; ++i)
        replies.push_back(cut(bytes, 100, false)); // each try gets 100 bytes further, then a partial file
    server.serve_in_turn("/f.zip", replies);
    EXPECT_FALSE(get("/f.zip", bytes.size()));
    // Tries end at 100, 200, ..., 500 of 1000 bytes. The fifth try fails despite its progress, so
    // the sixth reply is never requested.
    EXPECT_EQ(server.requests().size(), 5u);
    EXPECT_EQ(error, "transfer closed with 500 bytes remaining to read");
    EXPECT_FALSE(fs::exists(dest + ".part"));
}

TEST_F(Download, a_server_that_ignores_ranges_is_never_appended)
{
    const std::string bytes = pattern(4 * 1048576);
    fl3test::HttpReply whole = body(bytes);
    whole.honour_range = false;
    // The second reply ignores the Range and sends all bytes, which ends in a logged start-over.
    // The third request therefore has no Range, and only its body is kept.
    server.serve_in_turn("/f.zip", {cut(bytes, mb3, false), whole, whole});
    ASSERT_TRUE(get("/f.zip", bytes.size())) << error;
    EXPECT_EQ(fl3test::read_file(dest), bytes) << "the whole body once, never after the part";
    EXPECT_EQ(ranges(), (std::vector<std::string>{"", "bytes=3145728-", ""}));
    EXPECT_NE(log.find("fl3: launcher: download: " + server.url("/f.zip") + " will not resume; starting it over\n"),
              std::string::npos)
        << log;
}

TEST_F(Download, a_file_changed_between_tries_starts_over_once_then_gives_up)
{
    // Each time the part file is to be continued, the file has changed and is shorter than the
    // part: 416. The first time the download starts over; the second time it gives up.
    server.serve_in_turn("/f.zip", {cut(pattern(1000), 100, false), body(pattern(50)),
                                    cut(pattern(1000, 'B'), 200, false), body(pattern(150))});
    // Trace: 100 bytes are kept, the resume hits a 50-byte file and the download starts over. Then
    // 200 bytes of a new file arrive, the resume hits 150 bytes, and a 416 after a restart fails.
    EXPECT_FALSE(get("/f.zip", 1000));
    EXPECT_EQ(error, "The requested URL returned error: 416");
    EXPECT_EQ(ranges(), (std::vector<std::string>{"", "bytes=100-", "", "bytes=200-"}));
    EXPECT_FALSE(fs::exists(dest + ".part"));
    EXPECT_FALSE(fs::exists(dest));
}

TEST_F(Download, a_short_start_over_is_kept_for_the_caller_to_check)
{
    // After the start-over the new file ends short of the size expected and gets no further than
    // the part did before: the download keeps it, and the caller's digest check refuses it.
    const std::string changed = pattern(1048576, 'A');
    // The start-over gets the whole 1 MiB, which is short of 4 MiB and below the 3 MiB held
    // before. No further try is made and the call succeeds.
    server.serve_in_turn("/f.zip", {cut(pattern(4 * 1048576), mb3, false), body(changed)});
    ASSERT_TRUE(get("/f.zip", 4 * 1048576)) << error;
    EXPECT_EQ(ranges(), (std::vector<std::string>{"", "bytes=3145728-", ""}));
    EXPECT_EQ(fl3test::read_file(dest), changed);
}

TEST_F(Download, a_short_file_is_kept_when_the_tries_cannot_complete_it)
{
    const std::string bytes = pattern(100);
    server.serve("/f.zip", body(bytes));
    ASSERT_TRUE(get("/f.zip", 200)) << error;
    EXPECT_EQ(fl3test::read_file(dest), bytes) << "the caller checks what arrived";
    EXPECT_NE(log.find("stopped at 100 bytes (curl 18)"), std::string::npos) << log;
}

TEST_F(Download, errors_that_are_not_retried)
{
    // A non-empty folder sits at the destination, so the finished file cannot be put there.
    fs::create_directories(dir / "taken.zip" / "inside");
    struct Row {
        const char* label;
        std::string url;
        std::string dest;
        bool allow_file;
        std::string error;
    };
    server.serve_text("/f.zip", "bytes");
    const Row rows[] = {
        {"404", server.url("/none.zip"), dest, false, "The requested URL returned error: 404"},
        {"file refused", "file:///etc/hostname", dest, false, "not an https address"},
        {"missing file", "file://" + (dir / "none").string(), dest, true,
         "Couldn't open file " + (dir / "none").string()},
        {"destination is a folder", server.url("/f.zip"), (dir / "taken.zip").string(), false,
         "the download could not be kept: Is a directory"},
    };
    for (const Row& row : rows) {
        testing::internal::CaptureStdout();
        // Size 0 means unknown. Each row fails on its first try, with nothing printed and no part
        // file left.
        EXPECT_FALSE(download_file(row.url, row.dest, 0, {}, error, canceled, row.allow_file)) << row.label;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << row.label << ": no retry";
        EXPECT_EQ(error, row.error) << row.label;
        EXPECT_FALSE(canceled) << row.label;
        EXPECT_FALSE(fs::exists(row.dest + ".part")) << row.label;
    }
}

TEST_F(Download, file_address_when_allowed)
{
    fl3test::write_file(dir / "source.bin", "local bytes");
    ASSERT_TRUE(download_file("file://" + (dir / "source.bin").string(), dest, 0, {}, error, canceled, true)) << error;
    EXPECT_EQ(fl3test::read_file(dest), "local bytes");
}

TEST_F(Download, progress_and_cancel)
{
    const std::string bytes = pattern(400000);
    fl3test::HttpReply slow = body(bytes);
    slow.bytes_per_second = 800000;
    server.serve("/f.zip", slow);

    std::vector<std::pair<double, std::uint64_t>> seen;
    // The third argument stays false throughout this run; returning true lets the transfer go on.
    auto record = [&](double fraction, std::uint64_t got, bool third) {
        EXPECT_FALSE(third);
        seen.emplace_back(fraction, got);
        return true;
    };
    ASSERT_TRUE(get("/f.zip", bytes.size(), record)) << error;
    ASSERT_GE(seen.size(), 3u);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].second, seen[i - 1].second);
        EXPECT_LE(seen[i].first, 1.0);
    }

    fl3test::write_file(dest, "kept");
    EXPECT_FALSE(get("/f.zip", bytes.size(), [](double, std::uint64_t, bool) { return false; }));
    EXPECT_TRUE(canceled);
    EXPECT_EQ(error, "canceled");
    EXPECT_FALSE(fs::exists(dest + ".part"));
    EXPECT_EQ(fl3test::read_file(dest), "kept") << "a cancel leaves the destination alone";

    int calls = 0;
    // Calls 1 to 3 return true; the fourth returns false and cancels.
    EXPECT_FALSE(get("/f.zip", 0, [&](double fraction, std::uint64_t, bool) {
        EXPECT_EQ(fraction, 0.0) << "no fraction without a size";
        return ++calls < 4;
    }));
    EXPECT_TRUE(canceled);
}

TEST_F(Download, closing_during_the_wait_between_tries)
{
    const std::string bytes = pattern(1000);
    // Each request resets after 500 of 1000 bytes, so the first try is followed by a wait.
    server.serve("/f.zip", cut(bytes, 500, true));
    // Progress is reported while curl runs and at each step of the wait between tries; only in
    // the wait is no child of this test left. The flag is set there, at the wait's first step.
    bool set_in_wait = false;
    EXPECT_FALSE(get("/f.zip", bytes.size(), [&](double, std::uint64_t, bool) {
        if (!has_children()) {
            set_in_wait = true;
            // set_closing is process-wide: the wait sees it and ends as canceled before a second
            // request is made.
            set_closing(true);
        }
        return true;
    }));
    EXPECT_TRUE(set_in_wait);
    EXPECT_TRUE(canceled);
    EXPECT_EQ(error, "canceled");
    EXPECT_EQ(server.requests().size(), 1u) << "no second try after the flag";
    EXPECT_FALSE(fs::exists(dest + ".part"));
    // Clears the process-wide flag so later tests can download.
    set_closing(false);
}
