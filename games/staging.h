// Staging folders: every new copy of a game, and the launcher's own portable update, is unpacked
// into a folder that the launcher marks as its own and only then moved into place. A leftover
// folder of a launcher name is deleted only when it carries the mark, so a folder of the same
// name that the player made is never touched.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "kit/file_list.h"

namespace sdlfe::games {

// What the unpacking writes into its mark (qxkit::staging_marker_file).
inline constexpr const char* staging_marker_text = "being installed by the launcher\n";

// Called after each unpacked file with the fraction of the zip read so far and the stage text
// "Unpacking"; false asks the unpacking to stop.
using UnpackProgress = std::function<bool(double fraction, const std::string& stage)>;

// Deletes a leftover folder when it is a real folder holding `marker` (".rebuild-staging" or
// "rebuild-game.txt") or the deletion mark ".rebuild-staging", or an empty real folder; the marks
// go last. True when nothing is at the folder's path afterwards; anything else in the way, or a
// folder or mark that cannot be looked at, is left untouched and named in `error`.
[[nodiscard]] bool clear_marked_folder(const std::filesystem::path& folder, const std::string& marker,
                                       std::string& error);

// Creates the folder with its mark and unpacks the zip into it entry by entry, dropping a single
// top-level folder that wraps the whole zip. Names that would leave the folder, and names that
// cannot be read, end the unpacking; links and devices are skipped. Files keep their entries'
// execute bits. On failure the folder stays, with what was written, for the caller to clear.
// When `digests` is given, it receives each written file's SHA-256, taken from the bytes as they
// were written, for the folder's file list; it is left empty when an entry replaced a file written
// before it, so that no digest can be stale.
[[nodiscard]] bool unpack_zip(const std::string& zip, const std::filesystem::path& folder,
                              const UnpackProgress& progress, std::string& error,
                              qxkit::KnownDigests* digests = nullptr);

// Clears a leftover folder marked ".rebuild-staging", then unpacks without progress.
[[nodiscard]] bool unpack_zip_into(const std::string& zip, const std::string& folder, std::string& error);

// clear_marked_folder with ".rebuild-staging", its reason dropped.
[[nodiscard]] bool clear_staging_folder(const std::string& folder);

} // namespace sdlfe::games
