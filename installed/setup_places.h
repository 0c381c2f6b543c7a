// Where the games' own Setup programs put them: the names of the uninstall keys they register
// (a GUID in braces followed by "_is1") and the folder an earlier Setup installed into, with the
// read of an uninstall key's install location through the registry (or its stand-in).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "catalog/run_games.h"
#include "platform/registry.h"

namespace sdlfe::pick_start {

// One game's Setup places, by its key.
struct GamePlaces {
    std::string key;
    std::vector<std::string> setup_ids; // in the order they are tried
    std::string setup_folder;           // under local "Programs" or Program Files
};

// The table, made once on first use; games without a row have no Setup places.
const std::vector<GamePlaces>& game_places();

// The game's row, or null.
const GamePlaces* places_of(upgrades::update::Game game);

} // namespace sdlfe::pick_start

namespace sdlfe::games {

// The uninstall key that finding installed copies reads for the game; "" for a game without one
// (only the fixed games that have a program identity have one).
std::string setup_app_id(upgrades::update::Game game);

// The "InstallLocation" value of the Setup's uninstall key `app_id` under `root`; nothing when it
// is missing or does not fit a buffer of `buffer_bytes` bytes in `units` with its terminating zero
// (the system's own read refuses a longer value).
enum class TextUnits { utf8, utf16 };

// The buffer of the system's wide read of an install location: 4096 bytes, 2048 UTF-16 units.
inline constexpr std::size_t wide_location_buffer_bytes = 4096;

std::optional<std::string> setup_install_location(qxkit::registry::Root root, const std::string& app_id,
                                                  std::size_t buffer_bytes, TextUnits units);

} // namespace sdlfe::games
