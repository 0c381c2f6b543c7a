// A release of the launcher itself on a release home of the test's own (127.0.0.1): the release
// file, its SHA256SUMS signed by a test key that the trusted sources hold for the test's life.
#pragma once

#include <string>

#include "common/sha256.h"
#include "net/release.h"
#include "net/trusted_sources.h"
#include "support/http_server.h"
#include "support/local_http.h"
#include "support/signing.h"

namespace fl3test {

struct LauncherReleaseHome {
    LocalHttp local_http;
    TestKey key{"launcher update test key"};
    HttpServer server;

    LauncherReleaseHome()
    {
        upgrades::update::Sources sources;
        sources.catalog = {"https://c.example.org/games.json"};
        sources.keys = {key.public_hex()};
        upgrades::update::set_sources(sources);
    }

    // Serves `bytes` as the file `name` of release "v2.5.0", listed in SHA256SUMS with the digest of
    // `listed_bytes` (the same bytes, unless the test wants a damaged download).
    upgrades::update::Release publish(const std::string& name, const std::string& bytes,
                                      const std::string& listed_bytes)
    {
        const std::string sums = sdlfe::sha256_hex(listed_bytes.data(), listed_bytes.size()) + "  " + name + "\n";
        server.serve_text("/" + name, bytes);
        server.serve_text("/SHA256SUMS", sums);
        server.serve_text("/SHA256SUMS.sig", key.sign(sums) + "\n");
        upgrades::update::Release release;
        release.tag = "v2.5.0";
        release.from_first_home = true;
        release.assets = {{name, server.url("/" + name), bytes.size()},
                          {"SHA256SUMS", server.url("/SHA256SUMS"), sums.size()},
                          {"SHA256SUMS.sig", server.url("/SHA256SUMS.sig"), 0}};
        return release;
    }
};

} // namespace fl3test
