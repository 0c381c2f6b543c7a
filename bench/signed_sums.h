// Signs a served file's SHA256SUMS with a key made for this run only and makes the program trust
// that key like the project's own, so the benchmarks that download verify exactly as a release does.
#pragma once

#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/ascii.h"
#include "net/sources.h"
#include "net/trusted_sources.h"
#include "platform/environment.h"

namespace bench {

// Writes "SHA256SUMS" and "SHA256SUMS.sig" beside the file in `served`, trusts the key and lets
// the program use plain http on 127.0.0.1. Answers the text of "SHA256SUMS".
inline std::string sign_and_trust(const std::filesystem::path& served, const std::string& file_name,
                                  const std::string& digest)
{
    unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
    unsigned char secret_key[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(public_key, secret_key);
    const std::string sums = digest + "  " + file_name + "\n";
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(sums.data()), sums.size(),
                         secret_key);
    std::ofstream(served / "SHA256SUMS", std::ios::binary) << sums;
    std::ofstream(served / "SHA256SUMS.sig", std::ios::binary) << sdlfe::hex_text(signature, sizeof signature) << "\n";
    upgrades::update::Sources sources;
    sources.catalog = {"https://catalog.example.org/games.json"};
    sources.keys = {sdlfe::hex_text(public_key, sizeof public_key)};
    upgrades::update::set_sources(sources);
    (void)qxkit::env::set("FL3_DOWNLOAD_LOCAL_HTTP", "1");
    return sums;
}

} // namespace bench
