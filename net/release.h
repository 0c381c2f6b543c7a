// The release records that the whole launcher shares: one file of a release, one release as a
// release home lists it, one home's answer, and the computer a release file is for. The reader of
// a release list lives in release_list.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace upgrades::update {

enum class Platform : std::int32_t { windows = 0, mac = 1, linux = 2 };

// The sentence that names a platform's launcher file ("the Windows Setup"); any value that is not
// Windows or Mac counts as Linux.
const char* platform_file_text(Platform platform);

struct Asset {
    std::string name;
    std::string url;        // the list's "browser_download_url"
    std::uint64_t size = 0; // bytes; 0 when the list gives none
};

struct Release {
    std::string tag;
    std::string body; // the release notes as Markdown
    bool draft = false;
    bool prerelease = false;
    std::vector<Asset> assets;
    // Filled only in a release gathered across homes: the same release's files as each other home
    // lists them, and whether that home may serve its SHA256SUMS unsigned.
    std::vector<std::vector<Asset>> other_assets;
    bool unsigned_sums_ok = false;
    std::vector<bool> other_unsigned_sums_ok;
    bool from_first_home = false;

    // The launcher's release file whose name begins with the current name stem and `part` and ends
    // with `suffix`; only when none has an address, one with the older stem. Null when none.
    const Asset* find_asset(const std::string& part, const char* suffix) const;
    // The launcher's release file for a platform (the Setup on Windows).
    const Asset* asset_for(Platform platform) const;
    // The launcher's portable Windows zip.
    const Asset* portable_asset() const;
};

// One release home's answer to a list request.
struct Answer {
    std::string text;  // the list as fetched; empty when the fetch failed
    std::string error; // the fetch's reason; empty when it succeeded
    bool first = false;
    bool unsigned_sums_ok = false;
};

} // namespace upgrades::update
