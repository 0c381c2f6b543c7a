// A game's key names files ("whats-new/<key>.json", kept catalog entries) and configuration keys
// ("games_", "link_", "unlinked_" followed by the key). A catalog could name a game with any
// text, so each such use first checks the key with the catalog's own rule.
#pragma once

#include <string>

namespace sdlfe {

// True when the key is a plain game key. Otherwise logs "games: the game key ... is not a plain
// key: <skipped> skipped" (the key with its unprintable bytes shown as '?') and answers false.
[[nodiscard]] bool plain_key_or_log(const std::string& key, const std::string& skipped);

} // namespace sdlfe
