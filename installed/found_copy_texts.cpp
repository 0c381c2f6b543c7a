/*
 * Builds the sentences that name a found copy. found_copy_name picks the title from the version
 * text, found_copy_line puts it between "Found" and the folder, and found_copy_line_plain uses
 * only the game's or the expansion's name, so no version is ever shown for the expansion.
 */
#include "installed/found_copy_texts.h"

namespace sdlfe {

namespace {

constexpr const char* game_name = "Ferrolance 3";
constexpr const char* expansion_name = "Ferrolance 3: Jackal's Fen";

} // namespace

std::string found_copy_name(const std::string& version, Expansion expansion)
{
    if (expansion == Expansion::yes)
        return expansion_name;
    // Only these exact texts count as known releases: "1.2.0" or " 1.2" falls through to the
    // unknown-version wording at the end.
    if (version == "1.0" || version == "1.2")
        return std::string(game_name) + " " + version;
    if (version == "1.0 with 1.2 files")
        return std::string(game_name) + " (partly patched to 1.2)";
    return std::string(game_name) + " (a version we don't know, perhaps modded)";
}

std::string found_copy_line(const std::string& version, const std::string& folder, Expansion expansion)
{
    return "Found " + found_copy_name(version, expansion) + " at " + folder + ".";
}

std::string found_copy_line_plain(const std::string& folder, Expansion expansion)
{
    return std::string("Found ") + (expansion == Expansion::yes ? expansion_name : game_name) + " at " + folder + ".";
}

} // namespace sdlfe
