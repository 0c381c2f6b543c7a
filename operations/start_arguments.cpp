/*
 * Builds each game's start line as an argument vector that begins with the program path, and joins
 * a line into text for logging. The main game and expansion lines name the other game's write and
 * install folders only when those are known, and each carries the ready file. The remake line
 * takes either prebuilt --with pairs or three named folders.
 */
#include "operations/start_arguments.h"

#include "common/join_comma.h"

namespace sdlfe {

namespace {

// Appends all of more at the end in its order; an empty list adds nothing.
void append(std::vector<std::string>& line, const std::vector<std::string>& more)
{
    line.insert(line.end(), more.begin(), more.end());
}

} // namespace

std::vector<std::string> main_game_start_line(const StartPlaces& places)
{
    std::vector<std::string> line{places.program};
    // A game whose setup the launcher drives knows its own folder; an older one is told it.
    if (!places.setup_driven)
        line.push_back(places.main_folder);
    append(line, places.main_args);
    append(line, {"--ready-file", places.ready_file});
    // Both folders must be non-empty, so a main game is never told only one half of the
    // expansion's pair.
    if (!places.expansion_write_dir.empty() && !places.expansion_folder.empty())
        append(line, {"--other-write-dir", places.expansion_write_dir, "--other-install", places.expansion_folder});
    return line;
}

std::vector<std::string> expansion_start_line(const StartPlaces& places)
{
    std::vector<std::string> line{places.program};
    if (!places.setup_driven)
        append(line, {"--install", places.expansion_folder});
    line.push_back("--no-launcher");
    if (!places.expansion_write_dir.empty())
        append(line, {"--write-dir", places.expansion_write_dir});
    append(line, places.passed_args);
    append(line, {"--ready-file", places.ready_file});
    // The main game's folders are passed only when its install record was found and both folders
    // are non-empty.
    if (!places.write_dir.empty() && places.main_found && !places.main_folder.empty())
        append(line, {"--other-write-dir", places.write_dir, "--other-install", places.main_folder});
    return line;
}

std::vector<std::string> remake_start_line(const RemakePlaces& places)
{
    std::vector<std::string> line{places.program};
    if (places.drives_setup)
        append(line, places.with);
    else
        append(line, {"--install", places.expansion_folder, "--fl3-install", places.main_folder, "--fl1-game",
                      places.fl1_game_folder});
    line.push_back("--no-launcher");
    append(line, places.passed_args);
    return line;
}

std::string command_line_text(const std::vector<std::string>& line) { return join_with(line, " "); }

} // namespace sdlfe
