// Asking a game's program for its status: "--status" runs it under a time limit, the one JSON
// object it prints is found among its output and read, and every failure becomes one short
// lower-case phrase that callers put into their own messages and log lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/run_games.h"

namespace sdlfe::games {

// The state of a program's original game files as its answer names them: "ready", "incomplete",
// and anything else (or nothing) as missing. The numbers are part of what the answer means to the
// rest of the launcher, which compares them.
enum FilesState : std::int32_t { files_missing = 0, files_ready = 1, files_incomplete = 2 };

// A game program's answer to "--status". A key the answer lacks gives "", an empty list or 0.
struct StatusAnswer {
    std::string game; // the program's identity
    std::string version;
    FilesState files_state = files_missing;
    std::string where; // the folder of its original game files
    std::string data;
    std::vector<std::string> missing;
    std::vector<std::string> lacks;
    std::vector<std::string> pending; // first_run.pending
    std::vector<std::string> needs;
    std::string note;
    int setup = 0;
    std::vector<std::string> notes;
    std::string user;
    int play = 0;
    int notes_once = 0; // at most the number of notes, at least 0
    int update = 0;     // 0 when below 1
    std::string update_failed;
};

// Runs `program` "--status" `extra`... for at most `seconds` (also stopped when the launcher is
// closing) and reads its answer into `answer`, which is written only on success. On failure
// `reason` (may be null) gets the phrase: "no program", "no answer in N s: stopped", "it did not
// start (...)", "it exited N: <first line>", "its status could not be read (...)" or "no status in
// its answer: <first line>".
[[nodiscard]] bool query_status(const std::string& program, StatusAnswer& answer, const std::vector<std::string>& extra,
                                int seconds, std::string* reason);

// The identity under which each fixed game's program names itself and is named to other games;
// "" for the others.
std::string program_id(upgrades::update::Game game);

// "ready", "incomplete" or "missing".
std::string files_state_name(FilesState state);

// Whether the answer is about a copy that the game's search found and that is not set up yet (its
// note says so); its files may be ready, but they are not in use.
bool found_not_set_up(const StatusAnswer& answer);

// Whether the answer reports game files that are ready and in use: ready, and not merely found.
bool files_in_use(const StatusAnswer& answer);

// The line of a program's output that failure phrases quote: the bytes before the first line
// break, cut at 160 bytes with "...", or "nothing printed".
std::string first_output_line(const std::string& output);

} // namespace sdlfe::games

namespace qxkit {

// Reads one status object; `answer` is written only on success, `reason` (may be null) only on
// failure: "not a JSON object", "more after the object", "no \"kit\"", "a newer kit (N)" or the
// reader's fault with its position.
[[nodiscard]] bool read_status(const std::string& text, sdlfe::games::StatusAnswer& answer, std::string* reason);

} // namespace qxkit
