#include "games/game_key.h"

#include "games/program_file.h"

namespace sdlfe::games {

std::string game_key(upgrades::update::Game game)
{
    return upgrades::update::game_names(game).key;
}

std::string game_name(upgrades::update::Game game)
{
    return upgrades::update::game_names(game).name;
}

std::string program_path(const std::string& folder, upgrades::update::Game game)
{
    return program_path(folder, program_file_name(upgrades::update::game_names(game).program));
}

} // namespace sdlfe::games
