// Game jobs as a black box: hidden runs of the launcher that install from a picked zip.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog/run_games.h"
#include "common/config.h"
#include "common/sha256.h"
#include "games/release_fixture.h"
#include "support/http_server.h"
#include "support/launcher_sandbox.h"
#include "support/release_lists.h"
#include "support/signing.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using namespace fl3test;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

// INSTALL FROM A DOWNLOADED FILE with a scripted picker: the zip is checked against the SHA256SUMS
// beside it; only the release's own file is installed, without asking.
TEST(GameJobsRun, a_picked_zip_installs_only_when_its_sums_line_matches)
{
    const std::string zip = zip_bytes(release_entries("1.0.0", fake_game_bytes("1.0.0")));
    const std::string name = "Ferro3-v1.0.0-win64.zip";
    const std::string digest = sdlfe::sha256_hex(zip.data(), zip.size());
    struct Case {
        const char* what;
        std::string sums; // empty: no SHA256SUMS beside the zip
        std::string said;
        bool installed;
    };
    const std::vector<Case> cases{
        {"no-sums", "",
         "fl3: launcher: It can't be checked: put the SHA256SUMS file from the same release page beside it.", false},
        {"wrong-digest", std::string(64, '0') + "  " + name + "\n",
         "fl3: launcher: That file arrived damaged, or is not this release's file. Nothing was installed.", false},
        {"good-file", digest + "  " + name + "\n", "fl3: launcher: " + name + " checked: it is the release's file.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LauncherSandbox box;
        const fs::path download = box.root() / "downloads" / name;
        write_file(download, zip);
        if (!c.sums.empty())
            write_file(download.parent_path() / "SHA256SUMS", c.sums);
        box.env["FL3_LAUNCHER_FRAMES"] = "4";
        box.env["FL3_LAUNCHER_FRAMES_HOLD"] = "checks";
        box.env["FL3_LAUNCHER_INSTALL_FILE"] = "1";
        box.env["FL3_LAUNCHER_PICKER"] = "path:" + download.string();
        // A hidden run has no games folder of its own.
        box.env["FL3_GAMES_DIR"] = (box.root() / "games").string();
        const fs::path write_dir = box.root() / "wd";
        const Ran ran = box.run({"--write-dir", write_dir.string(), "--hidden"}, false, 120000);
        ASSERT_EQ(ran.exit_code, 0) << ran.err;
        const std::string log = read_file(write_dir / "fl3launcher.log");
        EXPECT_TRUE(contains(log, c.said + "\n")) << log;
        EXPECT_EQ(contains(log, "fl3: launcher: games: fl3 now 1.0.0 at " + (box.root() / "games").string()),
                  c.installed)
            << log;
        EXPECT_EQ(contains(log, "fl3: launcher: Ferrolance 3 1.0.0 is installed from " + name + ".\n"), c.installed)
            << log;
    }
}

// A hidden run with FL3_LAUNCHER_GAME_INSTALL and FL3_LAUNCHER_INSTALL_TO installs the game from a
// local release home into the given folder, records the folder and counts the install.
TEST(GameJobsRun, a_game_install_run_installs_into_the_given_folder)
{
    HttpServer server;
    TestKey key("game jobs run key");
    const std::string zip = zip_bytes(release_entries("1.0.0", fake_game_bytes("1.0.0")));
    const std::string name = "Ferro3-v1.0.0-win64.zip";
    const std::string sums = sdlfe::sha256_hex(zip.data(), zip.size()) + "  " + name + "\n";
    server.serve_text("/v1.0.0/" + name, zip);
    server.serve_text("/v1.0.0/SHA256SUMS", sums);
    server.serve_text("/v1.0.0/SHA256SUMS.sig", key.sign(sums) + "\n");
    const std::string repo = upgrades::update::game_names(upgrades::update::Game::fl3).repo;
    server.serve_text("/releases/" + repo + ".json",
                      release_list_json({{"v1.0.0",
                                          {{name, server.url("/v1.0.0/" + name), zip.size()},
                                           {"SHA256SUMS", server.url("/v1.0.0/SHA256SUMS"), sums.size()},
                                           {"SHA256SUMS.sig", server.url("/v1.0.0/SHA256SUMS.sig"), 0}},
                                          "",
                                          false,
                                          false}}));
    LauncherSandbox box;
    write_file(box.root() / "sources.json", R"({"sources":1,"catalog":[")" + server.url("/catalog.json") +
                                                R"("],"keys":[")" + key.public_hex() + R"("]})");
    const fs::path chosen = box.root() / "chosen";
    box.env["FL3_SOURCES_FILE"] = (box.root() / "sources.json").string();
    box.env["FL3_CATALOG_START"] = "none";
    box.env["FL3_GAMES_API"] = server.url("/releases/{repo}.json");
    box.env["FL3_DOWNLOAD_LOCAL_HTTP"] = "1";
    box.env["FL3_GAMES_DIR"] = (box.root() / "games").string();
    box.env["FL3_LAUNCHER_GAME_INSTALL"] = "fl3";
    box.env["FL3_LAUNCHER_INSTALL_TO"] = chosen.string();
    box.env["FL3_COUNTS_TO"] = server.url("/count");
    const fs::path write_dir = box.root() / "wd";
    const Ran ran = box.run({"--write-dir", write_dir.string(), "--hidden"}, false, 120000);
    ASSERT_EQ(ran.exit_code, 0) << ran.err;
    const std::string log = read_file(write_dir / "fl3launcher.log");
    for (const std::string& line : {"fl3: launcher: Ferrolance 3 goes into " + chosen.string() + "\n",
                                    std::string("fl3: launcher: work: DOWNLOADING FERROLANCE 3\n"),
                                    std::string("fl3: launcher: job: Ferrolance 3: game:fl3 "),
                                    std::string("fl3: launcher: Ferrolance 3 1.0.0 is installed.\n"),
                                    "fl3: launcher: games: fl3 now v1.0.0 at " + (chosen / "fl3.exe").string() + "\n"})
        EXPECT_TRUE(contains(log, line)) << line << log;
    EXPECT_EQ(sdlfe::read_config_key(write_dir.string(), "games_fl3"), chosen.string());
    // The count goes out on its own thread; a run that ends at once may close before it is sent,
    // and the log then says so with the same request.
    EXPECT_TRUE(contains(log, server.url("/count") + "?kind=install&game=fl3&from=&to=1.0.0")) << log;
}
