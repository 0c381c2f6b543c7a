// Installing a game from a release zip the player picked or dropped: the check against the
// SHA256SUMS beside it, and the install itself, which finds the game from the zip's contents and
// its version from the program's stamp. Both run on the job thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "catalog/run_games.h"
#include "games/done.h"
#include "games/install_release.h"

namespace sdlfe::games {

struct FileCheck {
    enum Verdict : std::int32_t { matches = 0, unchecked = 1, differs = 2 };
    Verdict verdict = unchecked;
    std::string digest; // the zip's SHA-256; empty when it cannot be read
    std::string text;   // the sentence for the player
};

FileCheck check_picked_zip(const std::string& zip);

// The folder the launcher recorded for a game, "" when there is none.
using FolderOfGame = std::function<std::string(upgrades::update::Game)>;

// `sha256` is the digest the check found (empty when there was no check); the progress answer
// false cancels only while the zip is unpacked.
Done install_file(const std::string& games_folder, const FolderOfGame& folder_of, const std::string& zip,
                  const std::string& sha256, const InstallProgress& progress);

// Clears the staging folder, puts the text into the record and copies it into the result.
void fail_file_install(const std::filesystem::path& staging, Done& done, Done& result, const std::string& text);

// The game's folder for a folder the player picked: the folder itself when it is free or already
// the game's, else a sub-folder named after the game.
std::string folder_for_pick(const std::string& folder, upgrades::update::Game game);

} // namespace sdlfe::games
