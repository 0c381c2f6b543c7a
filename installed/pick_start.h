// Where the folder picker opens when it is asked for a game: the first of a fixed list of likely
// places that exists, at the game's program when the place holds it. `looks` gathers what the
// choice depends on (environment, family folder record, registry) so `choose` is a walk over
// that record and the disk. Called on the main thread before a folder picker is shown.
#pragma once

#include <functional>
#include <string>

#include "catalog/run_games.h"

namespace sdlfe::pick_start {

struct Looks {
    std::string local_programs; // the local application-data folder joined with "Programs"
    std::string program_files;  // the folder of programs for every user; empty when none
    std::string family_root;    // the recorded family folder; empty when none
    std::function<std::string(const std::string& app_id)> install_location; // what a Setup recorded
};

struct Start {
    std::string path; // the program file, or a folder with a separator at its end; empty: the picker's own
    std::string why;  // the label of the place chosen
};

Looks looks();
Start choose(upgrades::update::Game game, const Looks& looks);

bool is_folder(const std::string& text);
// place / program name + ".exe" when that is a regular file, else empty.
std::string program_in(const std::string& place, const std::string& program_name);
// Takes the place when it is a folder: at the program when it lies there, else inside the folder.
bool try_place(const std::string& place, const std::string& label, const std::string& program_name, Start& start);
std::string join(const std::string& folder, const std::string& name);

} // namespace sdlfe::pick_start
