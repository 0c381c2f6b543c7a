/*
 * Checks the counts reporting. counts_value keeps the plain bytes of a value, turns every other
 * byte into '_', gives "unknown" for an empty value and cuts it to 40 bytes. counts_url appends
 * kind, game, from, to, launcher, via and src to a base address, in that order. deliver_counts
 * sends one request to such an address and writes one stdout line saying whether it went.
 */
#include <gtest/gtest.h>

#include <string>

#include "selfupdate/counts.h"
#include "support/http_server.h"
#include "support/local_http.h"

TEST(CountsValue, keeps_plain_bytes_and_cuts_the_rest)
{
    struct Row {
        const char* label;
        std::string value;
        std::string cleaned;
    };
    // Each non-ASCII byte becomes its own underscore, so five bytes give five characters. The cut
    // keeps the first 40 bytes and drops the 41st.
    const Row rows[] = {
        {"a version", "v1.2.3", "v1.2.3"},
        {"query bytes", "a b&c=d?e/f_g", "a_b_c_d_e_f_g"},
        {"only slashes", "///", "___"},
        {"non-ASCII bytes", "\xc3\xa9t\xc3\xa9", "__t__"},
        {"empty", "", "unknown"},
        {"41 bytes", std::string(40, 'x') + "y", std::string(40, 'x')},
        {"50 bytes", std::string(50, '7'), std::string(40, '7')},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sdlfe::own::counts_value(row.value), row.cleaned) << row.label;
}

TEST(CountsUrl, query_in_order_with_the_right_separator)
{
    const sdlfe::own::CountsReport update{"update", "fl3", "v1.0.0", "v1.1.0", "launcher", "github"};
    EXPECT_EQ(sdlfe::own::counts_url("https://site.example/counts", update),
              "https://site.example/counts?kind=update&game=fl3&from=v1.0.0&to=v1.1.0&launcher=2.4.1&via=launcher"
              "&src=github");
    // The base already holds a query, so "&" joins the new fields to it; the first 35 characters
    // run up to "&kind=upd".
    EXPECT_EQ(sdlfe::own::counts_url("https://site.example/c?x=1", update).substr(0, 35),
              "https://site.example/c?x=1&kind=upd");

    // An install names no version before it, even when one is handed in; an update without one
    // says "unknown", as does an empty version after it.
    const sdlfe::own::CountsReport install{"install", "launcher", "v9", "", "launcher", "none"};
    EXPECT_EQ(sdlfe::own::counts_url("b", install),
              "b?kind=install&game=launcher&from=&to=unknown&launcher=2.4.1&via=launcher&src=none");
    const sdlfe::own::CountsReport by_hand{"update", "launcher", "", "2.4.1", "hand", "none"};
    EXPECT_EQ(sdlfe::own::counts_url("b", by_hand),
              "b?kind=update&game=launcher&from=unknown&to=2.4.1&launcher=2.4.1&via=hand&src=none");
}

TEST(DeliverCounts, one_request_and_its_log_line_either_way)
{
    fl3test::HttpServer server;
    fl3test::LocalHttp local_http;
    server.serve_text("/counts", "ok");
    const std::string good = server.url("/counts?kind=install&game=fl3");

    testing::internal::CaptureStdout();
    sdlfe::own::deliver_counts(good);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fl3: launcher: counts: sent " + good + "\n");
    EXPECT_EQ(server.count("/counts?kind=install&game=fl3"), 1);

    // The counter answering 404 is a failed request: logged with curl's words, nothing retried.
    const std::string missing = server.url("/nowhere?kind=install");
    testing::internal::CaptureStdout();
    sdlfe::own::deliver_counts(missing);
    const std::string log = testing::internal::GetCapturedStdout();
    // Only the frame around the parentheses and the address are matched, because the reason inside
    // them is curl's own text.
    EXPECT_EQ(log.rfind("fl3: launcher: counts: not sent (", 0), 0u) << log;
    EXPECT_NE(log.find("): " + missing + "\n"), std::string::npos) << log;
    // A count of 1 shows the failed request was not sent again.
    EXPECT_EQ(server.count("/nowhere?kind=install"), 1);
}
