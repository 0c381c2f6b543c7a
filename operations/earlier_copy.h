// The game-files folder that the launcher made in a write folder ("install", marked by
// "fl3-install.txt") is removed once the player's game is taken into use from another folder.
// Main thread; errors are not reported: the folder is only a leftover then.
#pragma once

#include <string>

namespace sdlfe {

// Removes `made` (the write folder's "install") when `old` (the copy in use until now) is that
// same folder, the new `folder` is neither it nor inside it nor around it, and `made` holds its
// marker. True when it went (or was meant to go and its removal failed part-way).
bool remove_earlier_copy(const std::string& made, const std::string& old, const std::string& folder);

} // namespace sdlfe
