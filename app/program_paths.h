// Where this program lies, and where the fixed games' programs are found beside it.
#pragma once

#include <string>

namespace sdlfe {

// The folder that holds this program: the parent of the program file, else SDL's base path as it
// is, else ".".
std::string program_folder();

// The program of a game: the value of `env_name` when that variable is set (unchanged, even when
// no such file exists), else `program_name` + ".exe" in the program folder when that is a regular
// file, else the empty text.
std::string game_program(const std::string& env_name, const std::string& program_name);

} // namespace sdlfe
