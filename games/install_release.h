// Installing or updating a game from a release on its release homes: the folder checked or
// claimed, the release's file downloaded and verified, unpacked into a marked staging folder,
// its records written, and the copy put in place by a swap (a game's own folder) or a carry-over
// (the games folder). Runs on the install job's thread.
#pragma once

#include <functional>
#include <string>

#include "catalog/game_releases.h"
#include "catalog/run_games.h"
#include "games/done.h"
#include "net/release.h"

namespace sdlfe::games {

// (fraction, stage text) -> false cancels while the release's file downloads.
using InstallProgress = std::function<bool(double fraction, const std::string& stage)>;

// `own_folder`: the folder is the game's own folder; otherwise it is the games folder and the copy
// goes to its sub-folder named after the game's key.
Done install_release(const std::string& folder, upgrades::update::Game game, const upgrades::update::Release& release,
                     const InstallProgress& progress, const Meter* meter, bool own_folder);

// The release check of one game: which release an install or update would bring.
upgrades::update::GameCheck check_releases(upgrades::update::Game game, const std::string& installed);

// The computer the launcher judges release files for.
inline constexpr upgrades::update::Platform judged_platform = upgrades::update::Platform::windows;

} // namespace sdlfe::games
