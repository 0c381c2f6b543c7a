// The usage-count request: one GET to the project's counter whose query says which kind of
// install or update happened, of which game, between which versions and through which release
// home, and nothing about the player. Built on the main thread, sent on a thread of its own.
#pragma once

#include <string>

namespace sdlfe::own {

// What a report says, in the order the query carries it.
struct CountsReport {
    std::string kind; // "install", "update" or "self"
    std::string game; // a game's key, or "launcher"
    std::string from; // ignored for "install"
    std::string to;
    std::string via; // "launcher", or "hand" for a launcher replaced by hand
    std::string src; // "github" (the first release home), "mirror" or "none"
};

// One query value: its first 40 bytes, every byte other than an ASCII letter, digit, '-' or '.'
// turned into '_', and "unknown" for an empty result. What it leaves needs no further encoding.
std::string counts_value(const std::string& value);

// The request address: `base`, "?" (or "&" when the base already holds a query), then "kind",
// "game", "from", "to", "launcher", "via" and "src" with cleaned values; "from" stays empty for
// an install.
std::string counts_url(const std::string& base, const CountsReport& report);

// Sends the request (3 s limit) and logs "counts: sent ..." or "counts: not sent (...): ...".
// Blocks its thread; the answer's text is not used.
void deliver_counts(const std::string& address);

} // namespace sdlfe::own
