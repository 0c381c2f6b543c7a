// The game program protocol: what the launcher relies on from each game's own program, which it
// runs as a child process.
//
// - "--status" and the caller's arguments: the program prints one JSON object beginning with the
//   bytes {"kit": (its kit below 2) and exits with code 0. "game", "version", "files.state"
//   ("ready" once its original game files are complete) and "update_failed" are relied on; the
//   other keys are shown or passed on (games/status_query.h).
// - "--setup" and a task: one JSON object per line on standard output, the last with "done" true
//   and its verdict in "ok". It stops when it reads "cancel\n" on its standard input and may be
//   killed 30 s later (games/setup_task.h).
// - "--update" "--to" and a version, then the caller's arguments: JSON lines as for a task, the
//   last with "done", "ok", "version", and "pending" and "helper" when it hands the rest of its
//   update to a helper; the helper path exists while that helper works, and "--status" names the
//   new version or an "update_failed" text afterwards.
// - The program file carries the stamp "FL3-PROGRAM-VERSION:", its version (1 to 63 bytes from
//   0x21 to 0x7E) and a zero byte, so its version is known without running it.
// - An exit code other than 0 without an answer is a failure worded for the player; 93 means the
//   game started itself again, a negative code (a signal) is a crash.
#pragma once

#include <cstddef>
#include <string>

namespace sdlfe::games::protocol {

inline constexpr const char* status_argument = "--status";
inline constexpr const char* setup_argument = "--setup";
inline constexpr const char* update_argument = "--update";
inline constexpr const char* to_argument = "--to";

// The start of a status answer, by which it is found among other lines of output.
inline constexpr const char* status_start = "{\"kit\":";
// Answers of a kit up to this one are read; a newer kit is refused.
inline constexpr int newest_kit = 1;

// What the launcher writes on a program's standard input to ask it to stop.
inline constexpr const char* cancel_line = "cancel\n";
// How long a program may take to stop after it was asked, before it is killed.
inline constexpr int cancel_grace_ms = 30000;

// The exit code of a game that started itself again.
inline constexpr int restarted_exit_code = 93;

// The version stamp's marker, kept in two pieces so that the launcher's own program file does not
// carry the whole marker and is never taken for a game.
inline constexpr const char* stamp_marker_head = "FL3-PROGRAM";
inline constexpr const char* stamp_marker_tail = "-VERSION:";
inline constexpr std::size_t stamp_marker_size = 20;
inline constexpr std::size_t longest_stamp = 63;
// The whole marker, joined at run time.
std::string stamp_marker();

} // namespace sdlfe::games::protocol
