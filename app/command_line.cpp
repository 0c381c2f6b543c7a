/*
 * Turns the launcher's argument list into a CommandLine, filling LauncherOptions as each option is
 * met, and turns those options back into the arguments handed to each game. parse_command_line
 * walks the arguments once, left to right. For "--window" it calls read_window_size, which reads
 * both numbers through read_number. game_arguments later writes the stored size back out in the
 * same "WxH" form.
 */
#include "app/command_line.h"

#include <cctype>
#include <climits>
#include <cstddef>

namespace sdlfe {

namespace {

// One decimal number as a C scanner reads "%d": blanks, a sign, then digits. Too large a number
// stops at the int range instead of wrapping around.
bool read_number(const std::string& text, std::size_t& at, int& value)
{
    // A text of blanks only fails at the digit check below, with `at` already moved past the
    // blanks.
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // A sign with no digit after it is no number. "-x" fails here, as does an empty text.
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
        return false;
    long long number = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        // Digits go on being consumed past INT_MAX, but the number stops growing, so it stays far
        // inside long long. For "99999999999" it stops at 9999999999, and the clamp below makes it
        // INT_MAX.
        if (number <= INT_MAX)
            number = number * 10 + (text[at] - '0');
        ++at;
    }
    if (negative)
        number = -number;
    // "-2147483648" is read as 2147483648 and then negated, so it lands on INT_MIN exactly without
    // being clamped.
    if (number > INT_MAX)
        number = INT_MAX;
    if (number < INT_MIN)
        number = INT_MIN;
    value = static_cast<int>(number);
    return true;
}

} // namespace

bool read_window_size(const std::string& text, int& width, int& height)
{
    std::size_t at = 0;
    if (!read_number(text, at, width))
        return false;
    // The 'x' must follow the width at once. "640 x480" fails here, yet "640x 480" passes, because
    // the height's reader skips blanks.
    if (at >= text.size() || text[at] != 'x')
        return false;
    ++at;
    // Text after the height is left unread: "640x480px" gives a height of 480 and true.
    return read_number(text, at, height);
}

CommandLine parse_command_line(const std::vector<std::string>& arguments, LauncherOptions& options)
{
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Taking a value moves `i` past it, so the value is never read as an option. An option
        // that comes last gets the empty text and `i` stays put.
        auto value = [&]() -> std::string {
            if (i + 1 >= arguments.size())
                return std::string();
            return arguments[++i];
        };
        if (arg == "--version") {
            line.end = CommandLine::End::version;
            return line;
        } else if (arg == "--write-dir") {
            options.write_dir = value();
        } else if (arg == "--windowed") {
            line.windowed = true;
        } else if (arg == "--window") {
            // Both sizes start from the stored ones and are written back whatever the outcome.
            // "--window 800" stores width 800 and keeps the height, but window_size_given is left
            // as it was.
            int width = options.window_width;
            int height = options.window_height;
            bool both = read_window_size(value(), width, height);
            options.window_width = width;
            options.window_height = height;
            if (both)
                options.window_size_given = true;
        } else if (arg == "--nosound") {
            options.sound = false;
        } else if (arg == "--hidden") {
            options.hidden = true;
            line.hands_off = true;
        } else if (arg == "--no-import") {
            options.no_import = true;
        } else if (arg == "--launcher-shot") {
            options.shot_file = value();
            line.screenshot = true;
            line.hands_off = true;
        } else if (arg == "--launcher-screen") {
            options.first_screen = value();
        } else if (arg == "--launcher-play") {
            options.play = true;
        } else if (arg == "--launcher-jf") {
            options.play_jf = true;
        } else if (arg == "--launcher-fl1") {
            options.play_fl1 = true;
        } else if (arg == "--after-update") {
            line.after_update = true;
        } else {
            // Anything unmatched ends the parse, including a second value such as "--write-dir a
            // b".
            line.end = CommandLine::End::usage;
            line.bad_argument = arg;
            return line;
        }
    }
    return line;
}

std::string without_trailing_slashes(std::string folder)
{
    // "a//" becomes "a" and "//" becomes "/". The size check keeps a lone "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::vector<std::string> game_arguments(const LauncherOptions& options, bool windowed)
{
    std::vector<std::string> args;
    if (windowed)
        args.push_back("--windowed");
    // The size is passed on only once a "--window" value gave both numbers. A partial read changes
    // the stored size without passing it.
    if (options.window_size_given) {
        args.push_back("--window");
        args.push_back(std::to_string(options.window_width) + "x" + std::to_string(options.window_height));
    }
    if (!options.sound)
        args.push_back("--nosound");
    if (options.hidden)
        args.push_back("--hidden");
    if (options.no_import)
        args.push_back("--no-import");
    return args;
}

} // namespace sdlfe
