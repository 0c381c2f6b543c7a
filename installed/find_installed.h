// The copies of one game that are on this computer without the launcher having installed them:
// the copy the game recorded in its write folder, the copy in a family folder and the copies its
// Setup registered. Only reads files and the registry. The game operations call it while
// locating a game and link the newest copy.
#pragma once

#include <string>
#include <vector>

#include "catalog/run_games.h"
#include "installed/program_identity.h"

namespace sdlfe::games {

// One copy found on the computer.
struct FoundCopy {
    std::string program;   // the copy's program file
    std::string version;   // as `program_version` told it: a stamp (with the tag prefix) or a status version
    std::string how_found; // "its record", "the family folder" or "its Setup"
};

// The game's record in its write folder, written by the game itself.
inline constexpr const char* program_record_file = "rebuild-program.txt";

enum class LookWider { no, yes };

// The copies found, newest first, no program twice. `record_folder` (the game's write folder) may
// be empty: no record is read then. With LookWider::no only the record is read (a check run).
std::vector<FoundCopy> find_installed(upgrades::update::Game game, const std::string& record_folder, LookWider wider);

// The value of the first line of `text` that begins with `key` and "=", up to its LF, untrimmed.
std::string read_program_record(const std::string& text, const std::string& key);

// Adds the candidate unless the list holds its program already, it lies in a launcher-installed
// game folder, or its version is no release of the game.
void add_found_copy(std::vector<FoundCopy>& list, upgrades::update::Game game, const std::string& program,
                    const std::string& how_found, AskStatus ask);

} // namespace sdlfe::games
