// The launcher's command line: options read left to right into the run's options record. Pure, so
// every option and its corner cases can be tested without starting the program.
#pragma once

#include <string>
#include <vector>

#include "launcher/launcher_options.h"

namespace sdlfe {

// Written on standard error, exactly as it stands, for an argument that is not an option.
inline constexpr const char* usage_text =
    "usage: fl3launcher [--version] [--write-dir DIR] [--windowed | --window WxH] [--nosound] [--hidden] "
    "[--no-import]\n"
    "    [--launcher-shot FILE [--launcher-screen main|setup|work|notes|found]] [--launcher-play] "
    "[--launcher-fl1]\n"
    "    [--after-update]\n";

struct CommandLine {
    enum class End { run, version, usage };
    End end = End::run;        // version: print it and end; usage: an argument that is no option
    std::string bad_argument;  // the argument that stopped the parse with usage
    bool windowed = false;     // "--windowed": only passed on to the games
    bool after_update = false; // "--after-update": only logged
    bool screenshot = false;   // "--launcher-shot", even without a file: no log, no crash handlers
    bool hands_off = false;    // "--hidden" or "--launcher-shot": nobody is at the keyboard
};

// Reads the arguments after the program's name. Parsing stops at "--version" and at the first
// argument that is not an option; an option's value is the next argument whatever it looks like,
// or the empty text when the option comes last.
CommandLine parse_command_line(const std::vector<std::string>& arguments, LauncherOptions& options);

// Reads "WxH" as the decimal width, the letter 'x' and the decimal height (blanks before a number
// and a sign allowed, anything after the height ignored). Each number read is stored; answers
// whether both were read.
bool read_window_size(const std::string& text, int& width, int& height);

// The folder without its trailing '/' characters; a lone "/" stays, and a backslash is kept.
std::string without_trailing_slashes(std::string folder);

// The arguments every started game gets from the launcher's own options, in their fixed order.
std::vector<std::string> game_arguments(const LauncherOptions& options, bool windowed);

} // namespace sdlfe
