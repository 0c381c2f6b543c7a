// Text fetches: one HTTPS GET through the system's curl whose body lands in a temporary file and
// is read back whole. Release lists, SHA256SUMS and their signatures, the catalog, catalog art and
// usage counts all come this way. A fetch runs curl once and is never retried. Blocks its thread.
#pragma once

#include <string>

#include "net/text_limits.h"

namespace sdlfe {

enum class NoCache { no, yes };

// True when curl ended with exit code 0: `text` holds the body exactly as received and `error` is
// left as it was. False with `text` empty and one short reason in `error`. `seconds` is curl's
// whole-transfer limit; the launcher kills curl 5 s after that. A body over its kind's limit is
// refused while it arrives (curl's own maximum, and the output file watched for answers that
// announce no length), with over_limit_text. `allow_file` lets a "file://" address through (test
// addresses); `no_cache` asks caches along the way for a fresh copy.
[[nodiscard]] bool fetch_text(const std::string& url, int seconds, TextKind kind, std::string& text, std::string& error,
                              bool allow_file, NoCache no_cache);

} // namespace sdlfe
