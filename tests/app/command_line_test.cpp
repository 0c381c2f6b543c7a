/*
 * Checks parse_command_line, game_arguments and without_trailing_slashes, mostly through tables of
 * labelled rows traced with SCOPED_TRACE. Each call to parse starts from a fresh Parsed, so
 * defaults such as the 1280 by 720 window and sound on show through wherever a row sets nothing.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"

using sdlfe::CommandLine;
using sdlfe::LauncherOptions;

namespace {

// Holds both outputs, since parse_command_line returns the CommandLine and fills the options
// through its second argument.
struct Parsed {
    CommandLine line;
    LauncherOptions options;
};

Parsed parse(const std::vector<std::string>& args)
{
    Parsed parsed;
    parsed.line = sdlfe::parse_command_line(args, parsed.options);
    return parsed;
}

} // namespace

TEST(CommandLine, stops_at_version_and_at_the_first_argument_that_is_not_an_option)
{
    // bad_argument holds the first argument refused. Once one is refused nothing after it is read,
    // so a later --version is never seen, and --crash-box is refused when other arguments come
    // with it.
    const struct {
        const char* label;
        std::vector<std::string> args;
        CommandLine::End end;
        const char* bad;
    } rows[] = {
        {"nothing", {}, CommandLine::End::run, ""},
        {"version then junk", {"--version", "junk"}, CommandLine::End::version, ""},
        {"junk then version", {"junk", "--version"}, CommandLine::End::usage, "junk"},
        {"case matters", {"--Version"}, CommandLine::End::usage, "--Version"},
        {"crash box inside a longer line", {"--nosound", "--crash-box", "x"}, CommandLine::End::usage, "--crash-box"},
        {"an empty argument", {""}, CommandLine::End::usage, ""},
        {"a value is taken whatever it looks like", {"--write-dir", "--bogus"}, CommandLine::End::run, ""},
        {"the expansion's automation flag", {"--launcher-jf"}, CommandLine::End::run, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Parsed parsed = parse(row.args);
        EXPECT_EQ(parsed.line.end, row.end);
        EXPECT_EQ(parsed.line.bad_argument, row.bad);
    }
}

TEST(CommandLine, options_fill_the_record_and_the_last_value_wins)
{
    Parsed parsed =
        parse({"--write-dir", "/a", "--write-dir", "/b", "--nosound", "--hidden", "--no-import", "--launcher-screen",
               "notes", "--launcher-play", "--launcher-jf", "--launcher-fl1", "--after-update", "--windowed"});
    EXPECT_EQ(parsed.line.end, CommandLine::End::run);
    EXPECT_EQ(parsed.options.write_dir, "/b");
    EXPECT_FALSE(parsed.options.sound);
    EXPECT_TRUE(parsed.options.hidden);
    EXPECT_TRUE(parsed.options.no_import);
    EXPECT_EQ(parsed.options.first_screen, "notes");
    EXPECT_TRUE(parsed.options.play);
    EXPECT_TRUE(parsed.options.play_jf);
    EXPECT_TRUE(parsed.options.play_fl1);
    EXPECT_TRUE(parsed.line.after_update);
    EXPECT_TRUE(parsed.line.windowed);
    // hands_off is set here without --launcher-shot, so some other option on this line sets it as
    // well.
    EXPECT_TRUE(parsed.line.hands_off);
    EXPECT_FALSE(parsed.line.screenshot);
}

TEST(CommandLine, an_option_last_on_the_line_gets_an_empty_value)
{
    // An option whose value is missing still runs, with an empty value, rather than ending in
    // usage.
    Parsed write_dir = parse({"--write-dir"});
    EXPECT_EQ(write_dir.line.end, CommandLine::End::run);
    EXPECT_EQ(write_dir.options.write_dir, "");

    // A screenshot run without a file still writes no log and keeps everybody's hands off.
    Parsed shot = parse({"--launcher-shot"});
    EXPECT_TRUE(shot.line.screenshot);
    EXPECT_TRUE(shot.line.hands_off);
    EXPECT_EQ(shot.options.shot_file, "");
}

TEST(CommandLine, window_sizes_are_read_as_two_decimal_numbers)
{
    // The rows trace the read: optional blanks and a sign, digits, an x, then the second number.
    // Only both numbers set window_size_given, yet a lone number still overwrites the width, and
    // an out-of-range number stops at INT_MAX. With defaults of 1280 by 720, "800x600" followed by
    // "5" gives 5 by 600, still given.
    const struct {
        const char* label;
        std::vector<std::string> args;
        int width, height;
        bool given;
    } rows[] = {
        {"plain", {"--window", "1920x1080"}, 1920, 1080, true},
        {"leading zeros", {"--window", "01920x01080"}, 1920, 1080, true},
        {"blanks and signs", {"--window", " +800x -600"}, 800, -600, true},
        {"trailing text ignored", {"--window", "800x600 please"}, 800, 600, true},
        {"one number is stored but not given", {"--window", "1024"}, 1024, 720, false},
        {"blank before the x stops the read", {"--window", "1024 x768"}, 1024, 720, false},
        {"not a number", {"--window", "big"}, 1280, 720, false},
        {"the next option taken as the value", {"--window", "--nosound"}, 1280, 720, false},
        {"last on the line", {"--window"}, 1280, 720, false},
        {"a later one-number value keeps the size given", {"--window", "800x600", "--window", "5"}, 5, 600, true},
        {"too large stops at the int range", {"--window", "99999999999x1"}, 2147483647, 1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Parsed parsed = parse(row.args);
        EXPECT_EQ(parsed.options.window_width, row.width);
        EXPECT_EQ(parsed.options.window_height, row.height);
        EXPECT_EQ(parsed.options.window_size_given, row.given);
        EXPECT_TRUE(parsed.options.sound) << "a value is never read as an option";
    }
}

TEST(CommandLine, games_get_the_passed_on_options_in_their_fixed_order)
{
    // The output order is fixed whatever the input order, and the size goes on without its leading
    // zeros: 01920x01080 is passed as 1920x1080.
    Parsed parsed = parse({"--no-import", "--hidden", "--nosound", "--window", "01920x01080", "--windowed"});
    EXPECT_EQ(
        sdlfe::game_arguments(parsed.options, parsed.line.windowed),
        (std::vector<std::string>{"--windowed", "--window", "1920x1080", "--nosound", "--hidden", "--no-import"}));
    EXPECT_TRUE(sdlfe::game_arguments(parse({}).options, false).empty());
    // A width stored without window_size_given passes nothing on.
    EXPECT_EQ(sdlfe::game_arguments(parse({"--window", "5"}).options, false), std::vector<std::string>{});
}

TEST(CommandLine, trailing_slashes_leave_the_write_folder_but_the_root_stays)
{
    // Only '/' is trimmed, so the backslash path keeps its end, and a path of slashes alone keeps
    // one.
    EXPECT_EQ(sdlfe::without_trailing_slashes("/games/data///"), "/games/data");
    EXPECT_EQ(sdlfe::without_trailing_slashes("/"), "/");
    EXPECT_EQ(sdlfe::without_trailing_slashes("///"), "/");
    EXPECT_EQ(sdlfe::without_trailing_slashes("C:\\data\\"), "C:\\data\\");
    EXPECT_EQ(sdlfe::without_trailing_slashes(""), "");
}
