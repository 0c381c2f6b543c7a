// The outcome records of the game operations (an install, an update, the original game files)
// and the meter through which an operation tells the running job its phase.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalog/run_games.h"

namespace sdlfe::games {

// The outcome of retiring an older copy; a plain value.
struct OlderCopy {
    bool removed = false;             // the older copy was moved aside and deleted
    std::string message;              // the outcome in one sentence
    std::string older_install;        // the older copy's "install" folder when it was carried over
    std::string new_install;          // the new copy's "install" folder then
    std::vector<std::string> carried; // the names carried over and checked, in order
};

struct Done {
    bool ok = false;
    bool canceled = false;
    std::string text;     // the sentence for the player's status line
    std::string program;  // the game's program in the installed copy, on success
    std::string files_at; // where the original game files were set up
    upgrades::update::Game game = upgrades::update::Game{0};
    bool from_first_home = false; // the release's file came from the first release home
    OlderCopy older;
};

// Each callback may be empty; the operations call only those that are set.
struct Meter {
    std::function<void(std::uint64_t bytes)> bytes_received; // the phase becomes downloading
    std::function<void()> checking;                          // the phase becomes checking
    std::function<void()> setting_up;                        // the phase becomes setting up
};

} // namespace sdlfe::games
