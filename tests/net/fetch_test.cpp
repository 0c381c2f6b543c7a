#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/closing.h"
#include "net/fetch.h"
#include "support/http_server.h"
#include "support/local_http.h"
#include "support/temp_dir.h"

using namespace sdlfe;

namespace {

class Fetch : public testing::Test {
protected:
    fl3test::LocalHttp local_http;
    fl3test::HttpServer server;
};

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

} // namespace

TEST_F(Fetch, body_arrives_byte_for_byte_with_the_launcher_headers)
{
    const std::string body("[\r\n{\"a\": 1}\0\xff]\n", 15);
    server.serve_text("/list", body);
    std::string text;
    std::string error = "kept";
    ASSERT_TRUE(fetch_text(server.url("/list"), 10, text, error, false, NoCache::no)) << error;
    EXPECT_EQ(text, body);
    EXPECT_EQ(error, "kept");
    ASSERT_EQ(server.requests().size(), 1u);
    fl3test::HttpRequest request = server.requests()[0];
    EXPECT_EQ(request.header("user-agent"), "FL3-Vidarod-launcher/2.4.1");
    EXPECT_EQ(request.header("accept"), "application/vnd.github+json");
    EXPECT_EQ(request.header("cache-control"), "");

    server.serve_text("/empty", "");
    ASSERT_TRUE(fetch_text(server.url("/empty"), 10, text, error, false, NoCache::yes)) << error;
    EXPECT_EQ(text, "");
    EXPECT_EQ(server.requests()[1].header("cache-control"), "no-cache");
    EXPECT_EQ(server.requests()[1].header("pragma"), "no-cache");
}

TEST_F(Fetch, failures_give_one_clean_reason_and_no_text)
{
    fl3test::TempDir dir;
    fl3test::write_file(dir / "list.json", "[]");
    const std::string file_url = "file://" + (dir / "list.json").string();
    struct Row {
        const char* label;
        std::string url;
        bool allow_file;
        std::string error; // empty: it succeeds
    };
    const Row rows[] = {
        {"404", server.url("/missing"), false, "The requested URL returned error: 404"},
        {"file refused", file_url, false, "not an https address"},
        {"file allowed", file_url, true, ""},
        {"missing file", "file://" + (dir / "none").string(), true, "Couldn't open file " + (dir / "none").string()},
    };
    for (const Row& row : rows) {
        std::string text = "old";
        std::string error;
        bool ok = fetch_text(row.url, 10, text, error, row.allow_file, NoCache::no);
        EXPECT_EQ(ok, row.error.empty()) << row.label;
        EXPECT_EQ(error, row.error) << row.label;
        EXPECT_EQ(text, ok ? "[]" : "") << row.label;
    }
}

TEST_F(Fetch, plain_http_to_the_test_server_only_with_the_switch)
{
    server.serve_text("/list", "[]");
    local_http.switch_off();
    std::string text;
    std::string error;
    EXPECT_FALSE(fetch_text(server.url("/list"), 10, text, error, false, NoCache::no));
    EXPECT_NE(error, "");
    EXPECT_EQ(server.requests().size(), 0u) << "curl refuses http under =https";
}

TEST_F(Fetch, closing_flag_before_and_during_a_fetch)
{
    fl3test::HttpReply stall;
    stall.stall_seconds = 30;
    server.serve("/stall", stall);
    std::string text;
    std::string error;

    set_closing(true);
    EXPECT_FALSE(fetch_text(server.url("/stall"), 10, text, error, false, NoCache::no));
    EXPECT_EQ(error, "not asked: the launcher is closing");
    EXPECT_EQ(server.requests().size(), 0u);
    set_closing(false);

    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        set_closing(true);
    });
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(fetch_text(server.url("/stall"), 10, text, error, false, NoCache::no));
    closer.join();
    EXPECT_EQ(error, "stopped: the launcher is closing");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

TEST_F(Fetch, a_stalled_server_runs_into_the_time_limit)
{
    fl3test::HttpReply stall;
    stall.stall_seconds = 30;
    server.serve("/stall", stall);
    std::string text;
    std::string error;
    EXPECT_FALSE(fetch_text(server.url("/stall"), 1, text, error, false, NoCache::no));
    EXPECT_EQ(error.rfind("Operation timed out after ", 0), 0u) << error;
}

TEST_F(Fetch, arguments_are_noted_and_the_output_file_removed)
{
    fl3test::TempDir dir;
    const std::string noted = (dir / "args.txt").string();
    fl3test::write_file(noted, "earlier\n");
    server.serve_text("/list", "[]");
    std::string text;
    std::string error;
    {
        fl3test::ScopedEnv args_to("FL3_CURL_ARGS_TO", noted);
        EXPECT_TRUE(fetch_text(server.url("/list"), 7, text, error, false, NoCache::no));
        EXPECT_FALSE(fetch_text(server.url("/missing"), 7, text, error, false, NoCache::no));
    }

    std::vector<std::string> lines = lines_of(fl3test::read_file(noted));
    ASSERT_EQ(lines.size(), 1u + 2 * 18);
    EXPECT_EQ(lines[0], "earlier");
    std::vector<std::string> outputs;
    for (std::size_t first : {1u, 19u}) {
        EXPECT_EQ(lines[first], "/usr/bin/curl");
        EXPECT_EQ(lines[first + 6], "7");
        EXPECT_EQ(lines[first + 8], "=http");
        EXPECT_EQ(lines[first + 15], "--output");
        outputs.push_back(lines[first + 16]);
        EXPECT_FALSE(std::filesystem::exists(outputs.back())) << "removed after every return";
        EXPECT_NE(outputs.back().find("/fl3-update-"), std::string::npos);
    }
    EXPECT_EQ(lines[18], server.url("/list"));
    EXPECT_EQ(lines[36], server.url("/missing"));
    EXPECT_NE(outputs[0], outputs[1]);
}
