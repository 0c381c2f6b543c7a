/*
 * Adapts fixed Game values to the catalog-game overloads, and finds the asset that a finished
 * check points at.
 */
#include "catalog/game_releases.h"

namespace upgrades::update {

const Asset* game_asset(Game game, const Release& release, Platform platform)
{
    return game_asset(catalog_game(game), release, platform);
}

GameCheck judge_game(Game game, const std::string& installed, const std::vector<Answer>& answers, Platform platform)
{
    return judge_game(catalog_game(game), installed, answers, platform);
}

const Asset* checked_asset(const GameCheck& check)
{
    // The first fixed game whose tag matches the release and that has an asset for the platform
    // wins; if none does, the answer is null.
    for (int i = 0; i < fixed_game_count; ++i) {
        Game game = as_game(i);
        if (!is_game_tag(game, check.release.tag))
            continue;
        if (const Asset* found = game_asset(game, check.release, check.platform))
            return found;
    }
    return nullptr;
}

} // namespace upgrades::update
