#include "installed/setup_places.h"

#include <algorithm>

#include "games/status_query.h"

namespace sdlfe::pick_start {

const std::vector<GamePlaces>& game_places()
{
    // The identifiers are the ones the games' Setup programs register; the last of each row is
    // also the one that finding installed copies reads.
    static const std::vector<GamePlaces> table = {
        {"fl3",
         {"{8E2B6C41-3F0A-4D7E-9B15-6A7C2D90E3F1}_is1", "{C5D81A37-2E94-4B6F-A0C3-71F5E8B24D96}_is1"},
         "Ferrolance 3 Vidarod"},
        {"jf", {"{2F7A9E13-B6D4-4C08-8E51-93A0C7D6F2B4}_is1"}, "Jackal's Fen Vidarod"},
        {"fl1", {"{6B04D2E9-71C3-4A5F-B8E6-0D9F3A12C7E5}_is1"}, "Ferrolance 1 Remake"},
        {"fl1r", {"{A31E7F5C-9D28-4E60-B4A7-5C82E1F90D3B}_is1"}, "Ferrolance 1 Vidarod"},
        {"ewk", {"{4D9C0B62-E5A1-4F37-8C2E-B16A7D05F948}_is1"}, "Kindling Vidarod"},
        {"ewh", {"{E7F23A98-0C4B-4D15-A96E-28B5C3D71F04}_is1"}, "Harrowing Vidarod"},
    };
    return table;
}

const GamePlaces* places_of(upgrades::update::Game game)
{
    const std::string key = upgrades::update::game_names(game).key;
    const std::vector<GamePlaces>& table = game_places();
    auto row = std::find_if(table.begin(), table.end(), [&](const GamePlaces& places) { return places.key == key; });
    return row == table.end() ? nullptr : &*row;
}

} // namespace sdlfe::pick_start

namespace sdlfe::games {

namespace {

constexpr const char* uninstall_keys = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// How many units of the system's wide text the UTF-8 text takes: one per character, two for a
// character beyond the basic plane.
std::size_t utf16_units(const std::string& text)
{
    std::size_t units = 0;
    for (unsigned char byte : text) {
        if ((byte & 0xC0) != 0x80)
            ++units;
        if (byte >= 0xF0)
            ++units;
    }
    return units;
}

} // namespace

std::string setup_app_id(upgrades::update::Game game)
{
    if (program_id(game).empty())
        return {};
    const pick_start::GamePlaces* places = pick_start::places_of(game);
    return places == nullptr || places->setup_ids.empty() ? std::string() : places->setup_ids.back();
}

std::optional<std::string> setup_install_location(qxkit::registry::Root root, const std::string& app_id,
                                                  std::size_t buffer_bytes, TextUnits units)
{
    std::optional<std::string> value = qxkit::registry::read_text(root, uninstall_keys + app_id, "InstallLocation");
    if (!value)
        return std::nullopt;
    const std::size_t needed = units == TextUnits::utf8 ? value->size() + 1 : (utf16_units(*value) + 1) * 2;
    if (needed > buffer_bytes)
        return std::nullopt;
    return value;
}

} // namespace sdlfe::games
