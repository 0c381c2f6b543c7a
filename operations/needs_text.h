// The question of the needs dialog: which games a game needs, which of them can be installed now
// and how much that downloads, and which cannot be downloaded right now and why. Pure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdlfe {

struct NeedsQuestion {
    std::string name;             // the catalog name of the game that needs the others
    std::vector<int> queue;       // needed games that can be installed now
    std::vector<int> unavailable; // needed games that cannot
    std::string first_reason;     // why the first unavailable one cannot
    bool get = false;             // asked from a GAME FILES page: only the needed games install
    std::uint64_t bytes = 0;      // the download size of the whole plan
};

std::string needs_dialog_text(const NeedsQuestion& question);

// The reason shown for a needed game that cannot be installed: the first line of the text, one
// trailing ':' removed, its first letter in lower case.
std::string needs_reason(const std::string& text);

} // namespace sdlfe
