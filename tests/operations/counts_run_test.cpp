// The launcher's own usage counts as a black box: a first start in a write folder reports the
// install once, with the query the counter expects, and records the version it started; a second
// start of the same version reports nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "net/release_homes.h"
#include "support/http_server.h"
#include "support/launcher_sandbox.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Keeps the request targets that begin with "/counts", in the order they arrived, so only requests
// to the counter are compared.
std::vector<std::string> counter_targets(const fl3test::HttpServer& server)
{
    std::vector<std::string> targets;
    for (const fl3test::HttpRequest& request : server.requests())
        if (request.target.rfind("/counts", 0) == 0)
            targets.push_back(request.target);
    return targets;
}

} // namespace

TEST(CountsRun, a_first_start_reports_the_install_once_and_a_second_start_nothing)
{
    fl3test::HttpServer server;
    server.serve_text("/counts", "ok");
    fl3test::LauncherSandbox box;
    box.env["FL3_COUNTS_TO"] = server.url("/counts");
    box.env["FL3_LAUNCHER_FRAMES_HOLD"] = "checks";
    box.env["FL3_DOWNLOAD_LOCAL_HTTP"] = "1";
    const fs::path write_dir = box.root() / "wd";
    const std::string version = sdlfe::launcher_version_text();

    fl3test::Ran first = box.run({"--write-dir", write_dir.string(), "--hidden"});
    ASSERT_FALSE(first.timed_out);
    EXPECT_EQ(first.exit_code, 0) << first.err;
    const std::string first_log = fl3test::read_file(write_dir / "fl3launcher.log");
    // On a first start no version is recorded yet, so from is empty, to and launcher both carry
    // the running version, and src is none.
    const std::string query =
        "/counts?kind=install&game=launcher&from=&to=" + version + "&launcher=" + version + "&via=launcher&src=none";
    EXPECT_EQ(counter_targets(server), std::vector<std::string>{query}) << first_log;
    EXPECT_NE(first_log.find("fl3: launcher: counts: sent " + server.url(query)), std::string::npos) << first_log;
    // The second start runs with this file in place, and it must send nothing.
    EXPECT_EQ(fl3test::read_file(write_dir / "launcher-version.txt"),
              "# The highest launcher version started here (docs/launcher.md, Counts)\nversion=" + version + "\n");

    fl3test::Ran second = box.run({"--write-dir", write_dir.string(), "--hidden"});
    ASSERT_FALSE(second.timed_out);
    EXPECT_EQ(second.exit_code, 0) << second.err;
    const std::string second_log = fl3test::read_file(write_dir / "fl3launcher.log");
    // The server keeps the requests of both runs, so a second report would raise the count to two.
    EXPECT_EQ(counter_targets(server).size(), 1u) << second_log;
    // The log read here belongs to the second run, and it must hold no counts line at all, not
    // even one saying nothing was sent.
    EXPECT_EQ(second_log.find("fl3: launcher: counts:"), std::string::npos) << second_log;
}
