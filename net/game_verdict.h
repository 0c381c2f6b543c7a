// A game's release verdict: from the answers of its release homes, the newest release of this game
// with a file for this computer, and whether it is newer than the installed copy. Also the names a
// game's release file may have, the sources of its original files, and the size shown beside a
// download. Pure: the caller hands in the game's catalog entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/catalog_types.h"
#include "net/release.h"
#include "net/release_notes.h"

namespace upgrades::update {

struct GameCheck {
    enum Verdict : std::int32_t {
        not_judged = 0,
        check_failed = 1,
        no_release = 2, // the lists hold no release of this game for this computer
        offered = 3,    // newer than the installed copy, or installable when none is
        newest = 4,
    };
    Verdict verdict = not_judged;
    Release release; // in verdicts 3 and 4, the newest usable release gathered across the homes
    Platform platform = Platform::windows;
    std::string text;
    std::vector<ReleaseNote> notes; // whenever a list was read
};

// The template with every "{version}" (the tag without `prefix`) and then every "{tag}" filled.
std::string expand_name(const std::string& name_template, const std::string& tag, const std::string& prefix);

// The names the game's file for `tag` may have, in the order to try: the current name (from
// `files`) and then the older one (from `assets`) when it differs.
std::vector<std::string> asset_names(const CatalogGame& game, const std::string& tag, Platform platform);

// Whether the tag is a release tag of the game: its tag prefix, then a release version.
bool carries_game_tag(const CatalogGame& game, const std::string& tag);

// The release's file for the game on the platform, or null.
const Asset* game_asset(const CatalogGame& game, const Release& release, Platform platform);

// `installed` is the installed copy's version or tag, empty when the game is not installed.
GameCheck judge_game(const CatalogGame& game, const std::string& installed, const std::vector<Answer>& answers,
                     Platform platform);

// The game's original files, then the compact copies that suit the installed version.
std::vector<CatalogGame::Original> original_sources(const CatalogGame& game, const std::string& version);

// The size in whole MB (1048576 bytes, rounded to the nearest): "12 MB", or "under 1 MB".
std::string size_text(std::uint64_t bytes);

} // namespace upgrades::update
