/*
 * Builds the JSON text of a release list from ListedRelease values: each release gives its tag,
 * body, draft and prerelease flags and an array of assets with name, download URL and size.
 */
#include "support/release_lists.h"

namespace fl3test {

namespace {

// Wraps text in double quotes, putting a backslash before each quote or backslash and writing a
// newline as \n; for example a"b becomes "a\"b".
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

} // namespace

std::string release_list_json(const std::vector<ListedRelease>& releases)
{
    std::string out = "[";
    for (std::size_t r = 0; r < releases.size(); ++r) {
        const ListedRelease& release = releases[r];
        // Each release starts on its own line, with a comma before every release but the first; an
        // empty list gives "[\n]\n".
        out += r == 0 ? "\n" : ",\n";
        out += "{\"tag_name\": " + quoted(release.tag) + ", \"body\": " + quoted(release.body) +
               ", \"draft\": " + (release.draft ? "true" : "false") +
               ", \"prerelease\": " + (release.prerelease ? "true" : "false") + ", \"assets\": [";
        for (std::size_t a = 0; a < release.assets.size(); ++a) {
            const ListedAsset& asset = release.assets[a];
            out += a == 0 ? "" : ", ";
            out += "{\"name\": " + quoted(asset.name) + ", \"browser_download_url\": " + quoted(asset.url) +
                   ", \"size\": " + std::to_string(asset.size) + "}";
        }
        out += "]}";
    }
    return out + "\n]\n";
}

} // namespace fl3test
