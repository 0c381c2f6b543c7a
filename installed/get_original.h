// Getting the original game files a rebuilt game runs on, always through the game's own program:
// from another installed game that has them, from the player's own copy wherever the game's kit
// finds it, or from a download of the catalog's sources handed to the kit. The body of the job
// that gets them; blocks its thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/catalog_types.h"
#include "games/done.h"

namespace sdlfe::games {

// (fraction, stage text) -> false when the player canceled.
using OriginalProgress = std::function<bool(double fraction, const std::string& stage)>;

enum class AskShared { no, yes };

// `extra` goes at the end of some kit requests (the "--look" requests and the set-up of a
// downloaded file); `folder` (may be empty) is where the files go; `progress` may be empty,
// `meter` null. Sets `ok`, `canceled`, `text` and, on success, `files_at` of the answer.
Done get_original(const std::string& program, const std::vector<upgrades::update::CatalogGame::Original>& sources,
                  const std::vector<std::string>& extra, const std::string& folder, const OriginalProgress& progress,
                  const Meter* meter, int search_seconds, AskShared shared);

} // namespace sdlfe::games
