// Times a verified download of a large release file from a local server (sdlfe::download_verified:
// SHA256SUMS and its signature, curl into a part file, the rename, the SHA-256 check) against the
// same work done by hand in the same run: `curl -o` followed by `openssl dgst -sha256` of the
// file. Rounds alternate and each side's best time counts. The server is the test suite's folder
// server (build/tests/http_serve_folder), so both sides fetch from the same program.
//
// Usage: bench_verified_download [size in MiB, default 1024] [folder, default the temporary folder]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sodium.h>
#include <unistd.h>

#include "bench/folder_server.h"
#include "bench/signed_sums.h"
#include "common/ascii.h"
#include "common/sha256.h"
#include "net/sources.h"
#include "net/trusted_sources.h"
#include "net/verified_download.h"
#include "platform/environment.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

} // namespace

int main(int argc, char** argv)
{
    const long mib = argc > 1 ? std::atol(argv[1]) : 1024;
    const fs::path base = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    if (mib <= 0 || sodium_init() < 0) {
        std::fprintf(stderr, "usage: %s [size in MiB] [folder]\n", argv[0]);
        return 2;
    }
    const fs::path folder = base / ("bench-verified-" + std::to_string(getpid()));
    fs::create_directories(folder / "served");
    const std::string file_name = "Ferro3-v9.9.9-win64.zip";
    const fs::path served = folder / "served" / file_name;
    const fs::path ours = folder / "ours.zip";
    const fs::path theirs = folder / "theirs.zip";

    {
        std::ofstream out(served, std::ios::binary);
        std::mt19937_64 random(7);
        std::vector<std::uint64_t> piece((1 << 20) / 8);
        for (long i = 0; i < mib && out; ++i) {
            for (auto& word : piece)
                word = random();
            out.write(reinterpret_cast<const char*>(piece.data()), 1 << 20);
        }
    }
    const std::uint64_t size = static_cast<std::uint64_t>(mib) << 20;
    const std::string digest = sdlfe::sha256_file(served.string());

    const std::string sums = bench::sign_and_trust(folder / "served", file_name, digest);

    bench::FolderServer server;
    if (!server.start(folder / "served"))
        return 1;
    const std::string root = server.address();
    upgrades::update::Release release;
    release.tag = "v9.9.9";
    release.assets = {{file_name, root + file_name, size},
                      {"SHA256SUMS", root + "SHA256SUMS", sums.size()},
                      {"SHA256SUMS.sig", root + "SHA256SUMS.sig", 129}};

    const std::string baseline = "curl --silent --show-error --fail -o '" + theirs.string() + "' '" + root + file_name +
                                 "' && openssl dgst -sha256 '" + theirs.string() + "' >/dev/null";
    double best_ours = 1e30;
    double best_theirs = 1e30;
    const int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        auto started = Clock::now();
        if (std::system(baseline.c_str()) != 0) {
            std::fprintf(stderr, "the baseline failed\n");
            return 1;
        }
        best_theirs = std::min(best_theirs, std::chrono::duration<double>(Clock::now() - started).count());
        fs::remove(theirs);

        started = Clock::now();
        sdlfe::VerifiedDownload result =
            sdlfe::download_verified(release, release.assets[0], ours.string(), {}, false, "bench download");
        double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        if (result.kind != sdlfe::VerifiedDownload::ok || result.sha256 != digest) {
            std::fprintf(stderr, "the verified download failed (kind %d: %s)\n", result.kind, result.detail.c_str());
            return 1;
        }
        best_ours = std::min(best_ours, seconds);
        fs::remove(ours);
    }

    std::error_code ignored;
    fs::remove_all(folder, ignored);
    const double mb = static_cast<double>(size) / 1048576.0;
    std::printf("verified download of %ld MiB, best of %d rounds\n", mib, rounds);
    std::printf("  download_verified          %7.3f s  %8.1f MiB/s\n", best_ours, mb / best_ours);
    std::printf("  curl -o + openssl dgst     %7.3f s  %8.1f MiB/s\n", best_theirs, mb / best_theirs);
    std::printf("  ratio (ours / baseline)    %7.3f\n", best_ours / best_theirs);
    return 0;
}
