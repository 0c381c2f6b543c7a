// A release home for the install tests: a local HTTP server that serves a game's release zip with
// its SHA256SUMS signed by a test key the launcher is made to trust, and the zips themselves,
// made by the tests (the game's program inside is the fake game, or a few bytes with a stamp).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/sha256.h"
#include "net/download.h"
#include "net/release.h"
#include "net/trusted_sources.h"
#include "support/archive_maker.h"
#include "support/fake_game.h"
#include "support/http_server.h"
#include "support/local_http.h"
#include "support/signing.h"
#include "support/temp_dir.h"

namespace fl3test {

// A program file that is only its version stamp: enough for the program search and the stamp.
inline std::string stamped_program(const std::string& version)
{
    return std::string("FL3-PROGRAM") + "-VERSION:" + version + std::string(1, '\0') + " a game program\n";
}

// The bytes of the fake game with its stamp set to `version`.
inline std::string fake_game_bytes(const std::string& version)
{
    TempDir dir;
    FakeGame game(dir.path(), "program");
    game.stamp(version);
    return read_file(game.path());
}

// Zip entries for a release of fl3: its program and a few files.
inline std::vector<ArchiveEntry> release_entries(const std::string& version, const std::string& program_bytes)
{
    return {file_entry("fl3.exe", program_bytes, 0755), file_entry("data/a.pak", "a " + version),
            file_entry("data/c.pak", "c " + version), file_entry("readme.txt", "readme " + version)};
}

inline std::string zip_bytes(const std::vector<ArchiveEntry>& entries)
{
    TempDir dir;
    make_archive(dir / "r.zip", entries);
    return read_file(dir / "r.zip");
}

// Points the launcher's private temporary root (and with it the download folder) into a folder of
// the test's own while it lives. The root is found through the C library's TMPDIR, not SDL's copy
// of the environment, so this sets that one.
class TempRootIn {
public:
    explicit TempRootIn(const std::filesystem::path& folder)
    {
        if (const char* old = std::getenv("TMPDIR"))
            earlier = old;
        std::filesystem::create_directories(folder);
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TempRootIn()
    {
        if (earlier)
            ::setenv("TMPDIR", earlier->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TempRootIn(const TempRootIn&) = delete;
    TempRootIn& operator=(const TempRootIn&) = delete;

private:
    std::optional<std::string> earlier;
};

class ReleaseHome {
public:
    ReleaseHome()
    {
        upgrades::update::Sources sources;
        sources.catalog = {"https://c.example.org/games.json"};
        sources.keys = {key.public_hex()};
        upgrades::update::set_sources(sources);
        sdlfe::set_retry_step_for_tests(std::chrono::milliseconds(1));
    }
    ~ReleaseHome() { sdlfe::set_retry_step_for_tests(std::chrono::milliseconds(100)); }
    ReleaseHome(const ReleaseHome&) = delete;
    ReleaseHome& operator=(const ReleaseHome&) = delete;

    // Serves the zip as the release `tag` of fl3 ("v2.0.0" gives "Ferro3-v2.0.0-win64.zip").
    upgrades::update::Release publish(const std::string& tag, const std::string& zip, const std::string& name = "")
    {
        std::string file = name.empty() ? "Ferro3-" + tag + "-win64.zip" : name;
        std::string sums = sdlfe::sha256_hex(zip.data(), zip.size()) + "  " + file + "\n";
        server.serve_text("/" + tag + "/" + file, zip);
        server.serve_text("/" + tag + "/SHA256SUMS", sums);
        server.serve_text("/" + tag + "/SHA256SUMS.sig", key.sign(sums) + "\n");
        upgrades::update::Release release;
        release.tag = tag;
        release.from_first_home = true;
        release.assets = {{file, server.url("/" + tag + "/" + file), zip.size()},
                          {"SHA256SUMS", server.url("/" + tag + "/SHA256SUMS"), sums.size()},
                          {"SHA256SUMS.sig", server.url("/" + tag + "/SHA256SUMS.sig"), 0}};
        return release;
    }

    LocalHttp local_http;
    HttpServer server;
    TestKey key{"game installs test key"};
};

} // namespace fl3test
