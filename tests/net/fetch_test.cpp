/*
 * Exercises fetch_text, which runs curl for one address and hands back either the body as text or
 * one reason for failing. It is run against the fixture's local HTTP server and against file
 * addresses. Each call passes an address, a time limit in seconds, the kind of text, the output
 * and error strings, whether file addresses are allowed and whether caching is refused. Each test
 * then checks the result, the reason and the requests the server saw. Two tests also steer
 * fetch_text through process-wide state: the closing flag, and the FL3_CURL_ARGS_TO variable,
 * under which fetch_text notes its curl arguments in a file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "common/closing.h"
#include "net/fetch.h"
#include "support/http_server.h"
#include "support/local_http.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

using namespace sdlfe;

namespace {

// Each test gets its own server; local_http sits beside it, and one test switches it off to show
// that plain http is then refused.
class Fetch : public testing::Test {
protected:
    fl3test::LocalHttp local_http;
    fl3test::HttpServer server;
};

// Splits text whose lines each end in '\n' into those lines without their newlines; the last
// newline adds no empty entry, so "a\nb\n" gives two lines.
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
    // Fifteen bytes holding CR LF, a NUL and 0xff; the length argument keeps the NUL inside the
    // string, and the equality check below shows that no byte is changed or cut on the way.
    const std::string body("[\r\n{\"a\": 1}\0\xff]\n", 15);
    server.serve_text("/list", body);
    std::string text;
    // A success leaves the error string as it was, so a preset value shows that it is not touched.
    std::string error = "kept";
    ASSERT_TRUE(fetch_text(server.url("/list"), 60, TextKind::release_list, text, error, false, NoCache::no)) << error;
    EXPECT_EQ(text, body);
    EXPECT_EQ(error, "kept");
    ASSERT_EQ(server.requests().size(), 1u);
    fl3test::HttpRequest request = server.requests()[0];
    EXPECT_EQ(request.header("user-agent"), "FL3-Vidarod-launcher/2.4.1");
    EXPECT_EQ(request.header("accept"), "application/vnd.github+json");
    // Without NoCache::yes no cache-control header is sent at all.
    EXPECT_EQ(request.header("cache-control"), "");

    // The same text string is reused: a successful empty body replaces the earlier body rather
    // than adding to it.
    server.serve_text("/empty", "");
    ASSERT_TRUE(fetch_text(server.url("/empty"), 60, TextKind::release_list, text, error, false, NoCache::yes))
        << error;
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
    // Each row starts from text "old": a failure must clear it and leave exactly one reason, and a
    // success must leave the error empty. A file address needs allow_file, and the 404 and
    // missing-file reasons are curl's own wording passed through unchanged.
    const Row rows[] = {
        {"404", server.url("/missing"), false, "The requested URL returned error: 404"},
        {"file refused", file_url, false, "not an https address"},
        {"file allowed", file_url, true, ""},
        {"missing file", "file://" + (dir / "none").string(), true, "Couldn't open file " + (dir / "none").string()},
    };
    for (const Row& row : rows) {
        std::string text = "old";
        std::string error;
        bool ok = fetch_text(row.url, 60, TextKind::release_list, text, error, row.allow_file, NoCache::no);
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
    // With the local switch off, the plain http address is refused before any connection is made,
    // which the empty request list below shows.
    EXPECT_FALSE(fetch_text(server.url("/list"), 10, TextKind::release_list, text, error, false, NoCache::no));
    EXPECT_NE(error, "");
    EXPECT_EQ(server.requests().size(), 0u) << "curl refuses http under =https";
}

TEST_F(Fetch, closing_flag_before_and_during_a_fetch)
{
    fl3test::HttpReply stall;
    stall.stall_seconds = 600;
    server.serve("/stall", stall);
    std::string text;
    std::string error;

    // A flag set before the call stops the fetch without curl ever contacting the server; it is
    // cleared afterwards so the second half can start a real request.
    set_closing(true);
    EXPECT_FALSE(fetch_text(server.url("/stall"), 10, TextKind::release_list, text, error, false, NoCache::no));
    EXPECT_EQ(error, "not asked: the launcher is closing");
    EXPECT_EQ(server.requests().size(), 0u);
    set_closing(false);

    // The flag is set once the server holds the request; the stall outlasts the time limit, so
    // only the flag can end the fetch with this reason.
    std::thread closer([&] {
        // Waits until the server holds the request, so the flag is set while the transfer is in
        // progress rather than before the call.
        EXPECT_TRUE(fl3test::wait_until([&] { return server.requests().size() == 1; }));
        set_closing(true);
    });
    EXPECT_FALSE(fetch_text(server.url("/stall"), 60, TextKind::release_list, text, error, false, NoCache::no));
    closer.join();
    EXPECT_EQ(error, "stopped: the launcher is closing");
}

TEST_F(Fetch, a_stalled_server_runs_into_the_time_limit)
{
    fl3test::HttpReply stall;
    stall.stall_seconds = 600;
    server.serve("/stall", stall);
    std::string text;
    std::string error;
    EXPECT_FALSE(fetch_text(server.url("/stall"), 1, TextKind::release_list, text, error, false, NoCache::no));
    // curl's own limit, or the launcher's a few seconds later when a busy machine was slow to
    // start curl.
    EXPECT_TRUE(error.starts_with("Operation timed out after ") || error == "the server did not answer in time")
        << error;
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
        // While args_to is alive, each fetch appends its curl arguments to noted, one per line;
        // leaving the block restores the variable before the file is read.
        fl3test::ScopedEnv args_to("FL3_CURL_ARGS_TO", noted);
        EXPECT_TRUE(fetch_text(server.url("/list"), 7, TextKind::release_list, text, error, false, NoCache::no));
        EXPECT_FALSE(fetch_text(server.url("/missing"), 7, TextKind::release_list, text, error, false, NoCache::no));
    }

    std::vector<std::string> lines = lines_of(fl3test::read_file(noted));
    // The earlier line survives, so the arguments are appended, and each fetch writes 20 lines: 1
    // + 2 * 20 = 41.
    ASSERT_EQ(lines.size(), 1u + 2 * 20);
    EXPECT_EQ(lines[0], "earlier");
    std::vector<std::string> outputs;
    for (std::size_t first : {1u, 21u}) {
        EXPECT_EQ(lines[first], "/usr/bin/curl");
        EXPECT_EQ(lines[first + 6], "7");
        EXPECT_EQ(lines[first + 8], std::to_string(text_limit(TextKind::release_list).bytes));
        EXPECT_EQ(lines[first + 10], "=http");
        EXPECT_EQ(lines[first + 17], "--output");
        outputs.push_back(lines[first + 18]);
        // The output path is gone even after the failing 404 fetch.
        EXPECT_FALSE(std::filesystem::exists(outputs.back())) << "removed after every return";
        EXPECT_NE(outputs.back().find("/fl3-update-"), std::string::npos);
    }
    EXPECT_EQ(lines[20], server.url("/list"));
    EXPECT_EQ(lines[40], server.url("/missing"));
    // Each call picks its own output file.
    EXPECT_NE(outputs[0], outputs[1]);
}

TEST_F(Fetch, answers_over_their_kind_limit_are_refused_while_they_arrive)
{
    fl3test::TempDir dir;
    const std::uint64_t limit = text_limit(TextKind::signature).bytes;
    // One byte over the signature limit, read through a file address.
    fl3test::write_file(dir / "over.sig", std::string(limit + 1, 'a'));
    // A sparse file: far more than a release list may have, at no cost to the disk.
    const std::uint64_t list_limit = text_limit(TextKind::release_list).bytes;
    std::filesystem::path huge = dir / "huge.json";
    fl3test::write_file(huge, "");
    // resize_file extends the empty file to eight times the list limit without writing any data.
    std::filesystem::resize_file(huge, 8 * list_limit);

    // Builds a reply of size bytes; no_length leaves out the announced length, so only the bytes
    // that arrive can show the size.
    auto body = [](std::uint64_t size, bool no_length) {
        fl3test::HttpReply reply;
        reply.body = std::string(size, 'a');
        reply.no_length = no_length;
        return reply;
    };
    // Sends a part past the limit, then holds the connection open: only the launcher's own watch
    // on the output file can end this fetch before its time limit.
    auto endless = [](fl3test::HttpReply reply, std::uint64_t sent) {
        reply.no_length = true;
        reply.cut_at = static_cast<std::int64_t>(sent);
        reply.stall_seconds = 120;
        return reply;
    };
    fl3test::HttpReply huge_reply;
    huge_reply.file = huge.string();
    // /at-limit is exactly the limit and must pass; /announced and /unannounced are one byte over,
    // with and without an announced length.
    server.serve("/at-limit", body(limit, false));
    server.serve("/announced", body(limit + 1, false));
    server.serve("/unannounced", body(limit + 1, true));
    // /endless is sent without a length, is cut after four times the limit, and then stalls for
    // 120 seconds, past the 60-second limit used below; /huge does the same with half of the
    // sparse file.
    server.serve("/endless", endless(body(limit * 16, true), limit * 4));
    server.serve("/huge", endless(huge_reply, 4 * list_limit));

    struct Row {
        const char* label;
        std::string url;
        TextKind kind;
        bool ok;
    };
    const Row rows[] = {
        {"exactly the limit", server.url("/at-limit"), TextKind::signature, true},
        {"a length over the limit announced", server.url("/announced"), TextKind::signature, false},
        {"no length, ends just over the limit", server.url("/unannounced"), TextKind::signature, false},
        {"no length, never ends", server.url("/endless"), TextKind::signature, false},
        {"a file over the limit", "file://" + (dir / "over.sig").string(), TextKind::signature, false},
        {"a huge release list that never ends", server.url("/huge"), TextKind::release_list, false},
    };
    const std::string noted = (dir / "args.txt").string();
    fl3test::ScopedEnv args_to("FL3_CURL_ARGS_TO", noted);
    for (const Row& row : rows) {
        // Removing the notes file first leaves only this row's arguments in it, so the --output
        // found below belongs to this fetch.
        std::filesystem::remove(noted);
        std::string text = "old";
        std::string error;
        // A time limit far beyond what the transfers take: running into it gives another reason.
        bool ok = fetch_text(row.url, 60, row.kind, text, error, true, NoCache::no);
        EXPECT_EQ(ok, row.ok) << row.label;
        // Every refusal gives the same kind-specific text, whether it comes from an announced
        // length, the final size, the growing output file or a file address.
        EXPECT_EQ(error, row.ok ? "" : over_limit_text(row.kind)) << row.label;
        // Only the at-limit row succeeds, and its text keeps all limit bytes.
        EXPECT_EQ(text.size(), row.ok ? limit : 0u) << row.label;
        std::vector<std::string> args = lines_of(fl3test::read_file(noted));
        auto output = std::find(args.begin(), args.end(), "--output");
        ASSERT_NE(output, args.end()) << row.label;
        // The line after --output is the path; it must be gone after each row, failing rows
        // included.
        EXPECT_FALSE(std::filesystem::exists(*(output + 1))) << row.label << ": the output file is removed";
    }
    EXPECT_EQ(over_limit_text(TextKind::signature), "the answer is larger than 4 KiB, the most a signature may have");
    EXPECT_EQ(over_limit_text(TextKind::release_list),
              "the answer is larger than 8 MiB, the most a release list may have");
}
