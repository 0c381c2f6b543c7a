// Which game programs the launcher may ask for their status, and for how long: the rules that
// every status ask follows, whether it runs at once, on a start-up thread or on a later thread.
// Safe on any thread once the settings were read.
#pragma once

#include <string>

namespace sdlfe {

// The failure text of a game whose program is never run: its file does not carry our stamp.
inline constexpr const char* not_stamped_text = "not asked: its program file carries no version of ours";

// The time limit of one ask in whole seconds: FL3_STATUS_SECONDS when its leading integer is at
// least 1, else the setting of that row ("game_status_seconds" or "game_status_press_seconds").
int status_seconds(int setting_row);

// A program file named like an AppImage (".AppImage" in any letter case).
bool is_appimage(const std::string& path);

// Whether a program of this game may be run with "--status". Games past the first three always
// may; the first three only when the file carries a version stamp, or when it is the game's
// linked AppImage with a known linked version (its stamp lies inside the image).
bool may_ask_program(int game, const std::string& program, const std::string& linked_program,
                     const std::string& linked_version);

} // namespace sdlfe
