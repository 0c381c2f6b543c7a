// What starting child processes needs of the operating system: the process-wide handling of
// broken pipes, keeping the launcher's own open files out of children, and the system's part
// of starting, reading and letting go of a child created through SDL. Besides common/process.cpp,
// the program entry calls `ignore_broken_pipe`, the game operations `allow_foreground`, and the
// uninstaller's wait `let_go` for an uninstaller that outlives it.
#pragma once

#include <string>

#include <SDL3/SDL_process.h>
#include <SDL3/SDL_properties.h>

namespace sdlfe {

// Makes a write to a pipe whose reader has gone fail with an error instead of ending the
// launcher. Process-wide; may be called any number of times: the program entry calls it first
// thing, and the child-process code calls it again before every start in case it was undone.
void ignore_broken_pipe();

// Marks every open file of the launcher (beyond the standard streams) so that no child inherits
// it. Answers how many were changed, or -1 when the list of open files could not be read.
// Called under the process-creation mutex right before a child is created.
int stop_handle_inheritance();

// Lets a started game take the foreground. False for a null process and where the system has
// no such permission to give.
bool allow_foreground(SDL_Process* process);

namespace child_platform {

// Adds what the system needs to the property set of a helper (a child whose exit code is read
// and which must not open a window or take the terminal of its own).
void prepare_helper(SDL_PropertiesID properties);
// Adds what the system needs to the property set of a detached child.
void prepare_detached(SDL_PropertiesID properties);
// Called once a helper was created, outside the start mutexes.
void helper_created(SDL_Process* process);
// The exit code of an ended child as a signed int, given what SDL_WaitProcess reported; -1
// when it cannot be read.
int exit_code(SDL_Process* process, int sdl_exit_code);
// Takes over a created detached child: the launcher never waits for it and keeps nothing of it.
void let_go(SDL_Process* process);
// Creates the child SDL's property set describes, in `folder` rather than the launcher's working
// folder (empty: where the launcher is), since SDL 3.2 cannot give a child a folder of its own. A
// program path that is relative is then found from `folder`. A folder that cannot be entered starts
// the child where the launcher is rather than not at all; so does a thread that cannot be made or
// cannot stop sharing the launcher's folder. Then `note` says why, for the caller's log (this layer
// has none); otherwise it is empty. Null, with SDL's error text set for the caller, when the child
// could not be created.
SDL_Process* create_in_folder(SDL_PropertiesID properties, const std::string& folder, std::string& note);

} // namespace child_platform

} // namespace sdlfe
