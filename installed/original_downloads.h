// Downloading original game files: the launcher's own download folder in the private temporary
// root with its marker, the download from the catalog's sources in turn (each checked for its
// size and SHA-256, a slow one left for the next), and the clean-up once the game's kit has taken
// or refused the file. Runs on the job thread that gets the original game files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/catalog_types.h"
#include "installed/slow_rule.h"

namespace sdlfe::games {

inline constexpr const char* originals_download_marker = "rebuild-original-download.txt";

// The folder in the private temporary root; the bare folder name when there is no root.
std::string originals_download_folder();

// Makes the folder ready for a download: it must be missing, empty or marked as the launcher's
// (and be no link and this user's own), then the marker is written anew. Answers the player's
// sentence when nothing may be downloaded, else the empty text.
std::string prepare_originals_download(const std::string& folder);

// (fraction, bytes, label) -> false to cancel. A null label tells that one source's download has
// ended (its answer is ignored).
using OriginalsProgress = std::function<bool(double fraction, std::uint64_t bytes, const char* label)>;

// Tries the sources in order until one gives a file of the right size and digest, leaving a
// source early under the rule (never the last). Answers the empty text with the file in `path`,
// "canceled" with `canceled` set, or the failed sources' reasons joined with "; " ("no source
// listed" for none). `notes` gets a text for every source left under the rule.
std::string fetch_sources(const std::vector<upgrades::update::CatalogGame::Original>& sources,
                          const std::string& folder, const qxkit::SlowRule& rule, const OriginalsProgress& progress,
                          std::string& path, bool& canceled, std::string& notes);

// The host part of a source's address for log lines.
std::string source_host(const std::string& url);

// Removes the file (when named) and, when nothing but the marker is left, the marker and the folder.
void clean_originals_download(const std::string& file, const std::string& folder);

} // namespace sdlfe::games
