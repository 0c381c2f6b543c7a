// The most bytes each kind of fetched text may have. Every text the launcher fetches comes from a
// server it does not control; a limit per kind, chosen from what real answers need with room to
// spare, keeps a broken or hostile server from filling the disk or the memory.
#pragma once

#include <cstdint>
#include <string>

namespace sdlfe {

enum class TextKind { release_list, sums, signature, catalog, art, counts };

struct TextLimit {
    std::uint64_t bytes = 0;
    const char* what = ""; // the kind in the reason: "a release list"
};

TextLimit text_limit(TextKind kind);

// The reason for an answer over its kind's limit: "the answer is larger than 8 MiB, the most a
// release list may have".
std::string over_limit_text(TextKind kind);

} // namespace sdlfe
