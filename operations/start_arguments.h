// The command lines of a started main game, expansion and Ferrolance 1 Remake: what each is told
// of the launcher's folders, the other game's copy and the ready file.
#pragma once

#include <string>
#include <vector>

namespace sdlfe {

// What a start line is made of, as the launcher knows it at the start.
struct StartPlaces {
    std::string program;
    bool setup_driven = false;         // the game's status answered with a setup the launcher drives
    bool main_found = false;           // the main game's install record was found
    std::string main_folder;           // its folder
    std::string expansion_folder;      // the expansion's install folder in use
    std::string expansion_write_dir;   // the expansion's write folder; empty when none
    std::string write_dir;             // the launcher's write folder
    std::vector<std::string> main_args;   // the main game's own list ("--write-dir" ..., then the switches)
    std::vector<std::string> passed_args; // the switches every started game gets
    std::string ready_file;
};

std::vector<std::string> main_game_start_line(const StartPlaces& places);
std::vector<std::string> expansion_start_line(const StartPlaces& places);

// The remake's line: `with` ("--with" pairs) when its status answered with a setup, else the
// three folders it is told of by name (each passed as it is, also when empty).
struct RemakePlaces {
    std::string program;
    bool drives_setup = false;
    std::vector<std::string> with;
    std::string expansion_folder;
    std::string main_folder;
    std::string fl1_game_folder;
    std::vector<std::string> passed_args;
};

std::vector<std::string> remake_start_line(const RemakePlaces& places);

// The arguments joined with single blanks, unquoted: the start's log line.
std::string command_line_text(const std::vector<std::string>& line);

} // namespace sdlfe
