/*
 * Tests the pure steps that turn a request into a curl command. curl_protocol picks the --proto
 * value for an address, fetch_arguments and download_arguments build the full argument lists, and
 * curl_error_text turns curl's output into a readable error. Nothing is run; only strings and
 * vectors are compared.
 */
#include <gtest/gtest.h>

#include "net/curl_request.h"
#include "support/scoped_env.h"

using namespace sdlfe;

TEST(CurlRequest, protocol_rule)
{
    fl3test::ScopedEnv local_http("FL3_DOWNLOAD_LOCAL_HTTP", std::nullopt);
    struct Row {
        const char* url;
        bool allow_file;
        bool local_http;
        const char* protocol; // empty: refused
    };
    const Row rows[] = {
        {"https://a.example.org/x", false, false, "=https"},
        {"file:///tmp/x", false, false, ""},
        {"file:///tmp/x", true, false, "=file"},
        {"http://127.0.0.1:8080/x", false, false, "=https"},
        {"http://127.0.0.1:8080/x", false, true, "=http"},
        {"http://localhost:8080/x", false, true, "=https"},
        {"http://127.0.0.1/x", false, true, "=https"},
        {"http://a.example.org/x", false, true, "=https"},
    };
    for (const Row& row : rows) {
        // An empty value makes the variable present and nullopt removes it, so presence alone
        // turns on the local http rule.
        local_http.set(row.local_http ? std::optional<std::string>("") : std::nullopt);
        std::string protocol;
        std::string error;
        bool ok = curl_protocol(row.url, row.allow_file, protocol, error);
        // An empty expected protocol means refusal: the call must return false and leave the one
        // refusal text in error.
        EXPECT_EQ(ok, row.protocol[0] != '\0') << row.url;
        EXPECT_EQ(protocol, row.protocol) << row.url;
        EXPECT_EQ(error, ok ? "" : "not an https address") << row.url;
    }
}

TEST(CurlRequest, argument_lists)
{
    EXPECT_EQ(user_agent(), "FL3-Vidarod-launcher/2.4.1");
    // The expected list shows the field order: curl path, address, protocol, --max-time seconds,
    // --max-filesize bytes, no_cache, output path.
    FetchRequest fetch{"/usr/bin/curl", "https://a.example.org/l", "=https", 15, 4096, false, "/tmp/out.json"};
    EXPECT_EQ(fetch_arguments(fetch), (std::vector<std::string>{"/usr/bin/curl",
                                                                "--silent",
                                                                "--show-error",
                                                                "--fail",
                                                                "--location",
                                                                "--max-time",
                                                                "15",
                                                                "--max-filesize",
                                                                "4096",
                                                                "--proto",
                                                                "=https",
                                                                "--proto-redir",
                                                                "=https",
                                                                "--header",
                                                                "Accept: application/vnd.github+json",
                                                                "--user-agent",
                                                                "FL3-Vidarod-launcher/2.4.1",
                                                                "--output",
                                                                "/tmp/out.json",
                                                                "https://a.example.org/l"}));
    fetch.no_cache = true;
    std::vector<std::string> args = fetch_arguments(fetch);
    // no_cache adds two headers, so the 20 arguments become 24, with the new ones at indices 17 to
    // 20.
    ASSERT_EQ(args.size(), 24u);
    EXPECT_EQ(std::vector<std::string>(args.begin() + 17, args.begin() + 21),
              (std::vector<std::string>{"--header", "Cache-Control: no-cache", "--header", "Pragma: no-cache"}));

    // Downloads use a connect timeout and a minimum speed instead of an overall time limit, so
    // curl gives up only after staying below 1024 bytes/s for 60 s. They send no Accept header and
    // use a user agent without the version.
    DownloadRequest download{
        "/usr/bin/curl", "https://a.example.org/f.zip", "=https", 20, 1024, 60, "/d/f.zip.part", false};
    EXPECT_EQ(download_arguments(download), (std::vector<std::string>{"/usr/bin/curl",
                                                                      "--silent",
                                                                      "--show-error",
                                                                      "--fail",
                                                                      "--location",
                                                                      "--connect-timeout",
                                                                      "20",
                                                                      "--speed-limit",
                                                                      "1024",
                                                                      "--speed-time",
                                                                      "60",
                                                                      "--proto",
                                                                      "=https",
                                                                      "--proto-redir",
                                                                      "=https",
                                                                      "--user-agent",
                                                                      "FL3-Vidarod-launcher",
                                                                      "--output",
                                                                      "/d/f.zip.part",
                                                                      "https://a.example.org/f.zip"}));
    download.resume = true;
    args = download_arguments(download);
    // resume puts '--continue-at -' just before the address, so curl takes the offset from the
    // size of the part file already on disk.
    EXPECT_EQ(std::vector<std::string>(args.end() - 3, args.end()),
              (std::vector<std::string>{"--continue-at", "-", "https://a.example.org/f.zip"}));
}

TEST(CurlRequest, error_text_from_curl_output)
{
    struct Row {
        const char* output;
        int code;
        const char* error;
    };
    // curl_error_text drops a 'curl: ' and a '(N) ' prefix and trailing line ends, and falls back
    // to 'curl stopped (N)' when nothing is left. A prefix without its space, as in 'curl:' or
    // '(28)x', stays, and an inner newline is kept.
    const Row rows[] = {
        {"curl: (7) Failed to connect to a.example.org port 443\n", 7, "Failed to connect to a.example.org port 443"},
        {"curl: (22) The requested URL returned error: 404\r\n", 22, "The requested URL returned error: 404"},
        {"\n\r\n", 22, "curl stopped (22)"},
        {"", 6, "curl stopped (6)"},
        {"curl: ", 3, "curl stopped (3)"},
        {"curl:", 3, "curl:"},
        {"(28) timed out", 28, "timed out"},
        {"(28)x", 28, "(28)x"},
        {"first\nsecond\n", 1, "first\nsecond"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(curl_error_text(row.output, row.code), row.error) << row.output;
}
