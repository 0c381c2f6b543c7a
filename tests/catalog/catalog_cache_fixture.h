// A write folder with a catalog folder, signed catalog texts made with a test key, and file://
// catalog addresses: what the catalog-cache tests start from.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalog/catalog_cache.h"
#include "catalog/catalog_in_use.h"
#include "catalog/run_games.h"
#include "net/trusted_sources.h"
#include "platform/file_ops.h"
#include "support/signing.h"
#include "support/temp_dir.h"
#include "tests/catalog/catalog_fixture.h"

namespace fl3test {

// The six fixed games, then these games, as a catalog of this revision.
inline JsonObject signed_catalog_object(int revision, const std::vector<std::string>& extra_games = {})
{
    std::vector<std::string> games = fixed_games_json();
    games.insert(games.end(), extra_games.begin(), extra_games.end());
    return catalog_object({family_object("fl3").json()}, games, revision);
}

inline std::string signature_file(const TestKey& key, const std::string& text) { return key.sign(text) + "\n"; }

// Lines that the code under test printed, one per element.
inline std::vector<std::string> lines_of(const std::string& output)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline bool has_line(const std::string& output, const std::string& line)
{
    for (const std::string& each : lines_of(output)) {
        if (each == line)
            return true;
    }
    return false;
}

class CatalogCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        upgrades::update::forget_run_games_for_tests();
        sdlfe::set_catalog_text_in_use("");
        sdlfe::catalog_revision_in_use().store(0);
        trust(key);
        cache.root = dir.str() + "/write";
        cache.version = "v2.4.1";
        cache.assets = dir.str() + "/assets";
        // The fixed games' badges ship with the launcher, as the built-in ones do.
        for (const char* game : {"fl3", "jf", "fl1", "fl1r", "ewk", "ewkrm"}) {
            write_file(dir / (std::string("assets/badge_") + game + ".png"), "shipped");
        }
        cache.presence = [this](const std::string& game_key) {
            auto found = installed.find(game_key);
            return found == installed.end() ? std::string() : found->second;
        };
    }
    void TearDown() override
    {
        qxkit::fileops::set_hook({});
        upgrades::update::forget_run_games_for_tests();
    }

    // Makes the trusted sources hold this one key and these catalog addresses.
    static void trust(const TestKey& trusted,
                      std::vector<std::string> addresses = {"https://catalog.example.org/games.json"})
    {
        upgrades::update::Sources sources;
        sources.catalog = std::move(addresses);
        sources.keys = {trusted.public_hex()};
        upgrades::update::set_sources(sources);
    }

    std::string folder() const { return sdlfe::catalog_folder(cache); }

    // Puts a catalog text and its signature file where a file:// address finds them; answers the address.
    std::string publish(const std::string& name, const std::string& text, const std::string& signature)
    {
        write_file(dir / ("served/" + name), text);
        write_file(dir / ("served/" + name + ".sig"), signature);
        return "file://" + dir.str() + "/served/" + name;
    }
    std::string publish(const std::string& name, const std::string& text)
    {
        return publish(name, text, signature_file(key, text));
    }

    // Puts a catalog text and its signature into the cache itself.
    void seed_cache(const std::string& text, const std::string& signature)
    {
        write_file(std::filesystem::path(folder()) / "games.json", text);
        write_file(std::filesystem::path(folder()) / "games.json.sig", signature);
    }
    void seed_cache(const std::string& text) { seed_cache(text, signature_file(key, text)); }

    std::string cached_text() const { return read_file(std::filesystem::path(folder()) / "games.json"); }

    TempDir dir;
    TestKey key{"catalog cache test key"};
    sdlfe::CatalogCache cache;
    std::map<std::string, std::string> installed; // key -> the presence answer
};

} // namespace fl3test
