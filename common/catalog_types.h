// The records of a read games catalog: its families, release homes and games. Every part of the
// launcher that knows games works on these plain values; the catalog reader fills them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace upgrades::update {

struct CatalogFamily {
    std::string key;
    std::string name;
    std::int32_t order = 0;
};

// A release home: its list address holds "{repo}" once and may hold "{count}".
struct CatalogHome {
    std::string key;
    std::string releases;
    std::int32_t order = 0;
};

struct CatalogGame {
    enum class State : std::int32_t { coming_soon = 0, released = 1, removed = 2 };

    // One download of original game files, or of a compact copy of them.
    struct Original {
        std::string url;
        std::string sha256; // 64 lower-case hexadecimal digits
        std::string name;   // a plain file name for the download
        std::string note;
        std::uint64_t size = 0;
        std::string game_min; // compact copies only: the lowest game version that can use it
    };

    // The four further release-file templates, by their place in `files`.
    enum FileKind { files_windows = 0, files_mac = 1, files_linux = 2, files_windows_setup = 3 };

    std::string key;
    std::string family;
    std::int32_t order = 0;
    State state = State::released;
    std::string name;
    std::string title;
    std::string heading;
    std::string button;
    std::string description;
    std::string repo;
    std::string tag_prefix;
    std::string program;
    std::array<std::string, 3> assets; // by platform: windows, mac, linux; each holds "{tag}"
    std::array<std::string, 4> files;  // by FileKind; all empty when the catalog gives none
    std::string badge;
    std::string heading_badge;
    std::string card;
    std::string badge_sha256;
    std::string heading_badge_sha256;
    std::string card_sha256;
    std::vector<std::string> needs;
    std::string min_launcher;
    std::string section;
    bool panel_before_release = true;
    std::vector<Original> original;
    std::vector<Original> compact;
};

struct Catalog {
    std::int32_t catalog = 0;  // the format number; only 1 is read
    std::int32_t revision = 0; // higher is newer; 0 when the text gives none
    std::vector<CatalogFamily> families;
    std::vector<CatalogGame> games;
    bool has_homes = false; // false: an overlay keeps the other catalog's homes
    std::vector<CatalogHome> homes;
    std::vector<std::string> catalog_sources;
    std::vector<std::string> next_keys;
    std::vector<std::string> revoked_keys;
    std::string counts;
};

} // namespace upgrades::update
