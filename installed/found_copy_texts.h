// The sentences that name a copy of Ferrolance 3 or of its expansion that a game's kit found on
// the computer, for the status line, the notes and the log.
#pragma once

#include <string>

namespace sdlfe {

enum class Expansion { no, yes };

// "Ferrolance 3 1.2", "Ferrolance 3 (partly patched to 1.2)", the words for an unknown version, or
// the expansion's name (whose version is not told).
std::string found_copy_name(const std::string& version, Expansion expansion);

// "Found " + the name + " at " + folder + ".".
std::string found_copy_line(const std::string& version, const std::string& folder, Expansion expansion);

// The same without a version.
std::string found_copy_line_plain(const std::string& folder, Expansion expansion);

} // namespace sdlfe
