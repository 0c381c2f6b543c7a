// The ready file: the one channel from a starting main game or expansion back to the launcher. The
// launcher names it (in its private temporary root, so no other user can place or forge it) and
// passes it with "--ready-file"; the game creates it at its first frame and until then may write
// a status text into the companion named by the same path and ".status".
#pragma once

#include <cstdint>
#include <string>

namespace sdlfe {

// `name` inside the private temporary root; the bare name (in the current folder) when the root
// cannot be had, which is logged.
std::string private_temp_path(const std::string& name);

// "fl3-ready-" and the start's tick count, in the private temporary root.
std::string ready_file_path(std::uint64_t start_ticks_ns);

// Removes the ready file and its status companion; errors are ignored (a game may hold them).
void remove_ready_files(const std::string& ready_file);

// Whether anything is at the ready path: only its existence counts, never its contents.
bool ready_file_seen(const std::string& ready_file);

// The first line of the status companion, without its line ending; empty when there is none.
// A link in its place is not followed.
std::string ready_status_line(const std::string& ready_file);

} // namespace sdlfe
