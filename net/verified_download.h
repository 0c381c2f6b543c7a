// The verified download of a release file: the file is kept only when its SHA-256 equals the
// digest a trusted SHA256SUMS list gives for it (signed by a trusted key, or from a home the
// trusted sources let serve it unsigned). Homes are tried in turn until one delivers a file that
// matches. Runs on a job thread.
#pragma once

#include <cstdint>
#include <string>

#include "net/download.h"
#include "net/release.h"

namespace sdlfe {

struct VerifiedDownload {
    enum Kind : std::int32_t {
        ok = 0,
        canceled = 1,
        no_sums = 2, // the home's copy of the release lists no SHA256SUMS
        sums_not_fetched = 3,
        no_sums_line = 4, // its SHA256SUMS has no line for the file
        stopped = 5,      // the download failed; also when no home lists the file
        mismatch = 6,
        sums_not_trusted = 7, // not signed by a trusted key, and the home may not serve it unsigned
    };
    Kind kind = stopped;
    std::string sha256;          // on success, the kept file's digest
    std::string detail;          // the reason for the log and the player's text
    std::string expected_sha256; // for a mismatch
    std::string actual_sha256;   // for a mismatch
    bool from_first_home = false;
};

// `label` begins the log lines ("games download", "update download"). Only the asset's name is
// used: each home's own copy of the file is looked up by it.
VerifiedDownload download_verified(const upgrades::update::Release& release, const upgrades::update::Asset& asset,
                                   const std::string& dest, const DownloadProgress& progress, bool allow_file,
                                   const std::string& label);

} // namespace sdlfe
