// The program's start-up: command line, SDL, portable mode, write folder, log, start-up chores,
// crash handlers and configuration, then the launcher itself. main() only calls it.
#pragma once

namespace sdlfe {

// Answers the process exit code: 0 after a normal run, "--version" or the crash-box mode; 1 when
// SDL's video does not start or no write folder can be chosen; 2 for an argument that is not an
// option.
int launcher_main(int argc, char** argv);

} // namespace sdlfe
