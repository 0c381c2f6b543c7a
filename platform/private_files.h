// Files the launcher shares with a started game in its private temporary root (the ready file, its
// status companion, a game's output log). They are made new and never reached through a link, so
// nothing planted under their names can be written through or read in their place.
#pragma once

#include <cstdint>
#include <string>

#include <SDL3/SDL_iostream.h>

namespace qxkit {

// Creates `path` as a new, empty file of this user's (it must not exist; a link there is refused
// too) and answers its descriptor, close-on-exec; -1 with the system's text in `error`.
int create_new_file(const std::string& path, std::string& error);

// The first line of the regular file at `path` (without its LF, or CR LF), at most 4096 bytes of
// it; empty when the file is missing, empty, a link or cannot be read.
std::string first_line_not_through_link(const std::string& path);

// The last `most` bytes of the file at `path` into `bytes`, and its whole size into `size`.
// False (nothing read) when it cannot be opened or its size cannot be learnt.
[[nodiscard]] bool read_file_end(const std::string& path, std::uint64_t most, std::string& bytes,
                                 std::uint64_t& size);

// An SDL stream over an open descriptor, so a child's output can be sent to a file the launcher
// opened itself. The stream owns the descriptor and closes it when it is closed. Null (and the
// descriptor closed) when SDL cannot make it.
SDL_IOStream* stream_of_descriptor(int fd);

} // namespace qxkit
