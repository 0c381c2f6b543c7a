// Whether a game is installed or linked by this launcher, as the catalog code asks when it decides
// which kept catalog entries to keep: "installed here", "linked here" or the empty text.
#pragma once

#include <functional>
#include <string>

namespace sdlfe {

// The answer for a key, read afresh from the write folder's "fl3.cfg" and the games folder.
std::string game_presence(const std::string& write_dir, const std::string& default_games, const std::string& key);

// A callable that owns copies of the two folders, for the catalog cache.
std::function<std::string(const std::string& key)> game_presence_for(const std::string& write_dir,
                                                                     const std::string& default_games);

} // namespace sdlfe
