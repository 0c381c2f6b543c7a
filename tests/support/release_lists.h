// Builds release-list texts, as the release homes answer them, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fl3test {

struct ListedAsset {
    std::string name;
    std::string url;
    std::uint64_t size = 0;
};

struct ListedRelease {
    std::string tag;
    std::vector<ListedAsset> assets;
    std::string body;
    bool draft = false;
    bool prerelease = false;
};

// A JSON array of releases with the members a release home sends.
std::string release_list_json(const std::vector<ListedRelease>& releases);

} // namespace fl3test
