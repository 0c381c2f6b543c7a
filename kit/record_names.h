// The names of the records and marks the launcher keeps in game folders, spelled once for the
// file kit and the installation engine.
#pragma once

namespace qxkit {

// The record of a launcher-installed copy; its presence tells which folder holds the copy.
inline constexpr const char* install_record_file = "rebuild-game.txt";
// The mark of a games folder (and of a game's own folder that the launcher claimed).
inline constexpr const char* games_folder_record_file = "rebuild-games.txt";
// The mark of a game's own folder.
inline constexpr const char* game_folder_record_file = "rebuild-game-folder.txt";
// A copy's list of its files with their SHA-256 digests, and the name it is written through.
inline constexpr const char* file_list_file = "rebuild-files.sha256";
inline constexpr const char* file_list_part_file = "rebuild-files.sha256.part";
// The mark at the top of a folder the launcher made and may delete again.
inline constexpr const char* staging_marker_file = ".rebuild-staging";

} // namespace qxkit
