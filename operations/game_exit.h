// What the launcher tells the player when a started game ends: whether it failed right at its
// start, and the status line that names the exit or the last line of the game's log.
#pragma once

#include <string>

namespace sdlfe {

// The exit code by which the main game or the expansion says it started itself again.
inline constexpr int restarted_itself_code = 93;

// A quiet game (started without a ready file) that ends with an error this soon failed at its start.
inline constexpr double quiet_early_seconds = 10;

// A failure detail in the status line is cut to this many bytes.
inline constexpr std::size_t detail_limit = 200;

struct GameExit {
    std::string name;
    int code = 0;        // negative: the game died by a signal
    double seconds = 0;  // since its start
    bool quiet = false;  // started without a ready file
    bool first_frame_seen = false;
};

struct StatusLineText {
    std::string text;
    bool good = true;
};

// A non-zero exit before the first frame, or for a quiet game within its first 10 s.
bool early_failure(const GameExit& exit);

// The detail cut to 200 bytes: 197 of them and "...".
std::string cut_detail(const std::string& detail);

// The status line after the exit, given the detail (a line of the game's log; may be empty).
StatusLineText exit_status_line(const GameExit& exit, const std::string& detail);

} // namespace sdlfe
