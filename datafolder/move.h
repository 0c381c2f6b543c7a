// The verified move of a player's data folder to another folder. The old folder is only read:
// every file is copied, flushed and compared with its original before the pointer is switched
// over, and the switch is read back before the move counts. A failure or a cancel before that
// leaves the data where it was and takes back what the move made. The old copy stays until
// remove_old_copy removes it. Runs on the job thread of the data-move job; nothing here is logged.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datafolder/data_folder.h"

namespace qxkit::data_folder {

inline constexpr const char* copying_note_text = "A copy of the player's data is not finished here.\n";
inline constexpr const char* pointer_temporary_name = "data-folder.txt.new";

struct MovePlan {
    std::uint64_t bytes = 0; // what a move copies
    std::uint64_t free = 0;  // available to this user on the target's drive
    std::int32_t files = 0;
    std::string problem; // the player's sentence when the move may not go ahead
};

struct MoveResult {
    bool moved = false;
    bool canceled = false;
    std::string message;            // why the move did not happen
    std::vector<std::string> files; // relative paths copied, in order; only when moved
    std::uint64_t bytes = 0;
};

// What one run of `move` made, so that it can be taken back.
struct MoveUndo {
    std::vector<std::string> copied; // target files the run started to write
    MoveResult& result;
    std::string target;
    bool marker_made = false;
    std::vector<std::string> made_folders; // outermost first
};

// Called before each file with the share of bytes done and the file's relative path; false stops.
using MoveProgress = std::function<bool(double fraction, const std::string& detail)>;

// The files a move copies (relative, '/'-separated, sorted by bytes), their sizes added to
// `bytes`; `problem` is set when the data cannot be moved.
std::vector<std::string> inventory(const std::string& data_folder, std::uint64_t& bytes, std::string& problem);

// Checks a target and measures the data before the player confirms.
MovePlan check_move(const std::string& data_folder, const std::string& target, const std::string& usual,
                    const Game& game);

// For tests only: answers the bytes available to this user in a folder in place of the file
// system, so that the room check can be tried without filling a drive; false stands for free space
// that cannot be read. An empty function puts the file system's answer back.
using FreeSpaceQuery = std::function<bool(const std::string& folder, std::uint64_t& free)>;
void set_free_space_for_tests(FreeSpaceQuery query);

MoveResult move(const std::string& data_folder, const std::string& target, const std::string& usual, const Game& game,
                const MoveProgress& progress);

// Takes back what the run recorded, ignoring every error.
void undo_copy(MoveUndo& undo);

// Every folder that holds a file of the list, each once, deepest (longest) first.
std::vector<std::string> parent_folders(const std::vector<std::string>& files);

} // namespace qxkit::data_folder
