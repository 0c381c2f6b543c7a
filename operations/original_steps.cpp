/*
 * Plans the meter's two steps for fetching a game's original files and names the source that the
 * first step shows.
 */
#include "operations/original_steps.h"

#include "catalog/run_games.h"

namespace sdlfe {

std::string original_source_label(const upgrades::update::CatalogGame::Original& source)
{
    if (!source.note.empty())
        return source.note;
    const std::string& url = source.url;
    const std::size_t scheme = url.find("://");
    if (url.size() < 3 || scheme == std::string::npos)
        return url;
    const std::size_t start = scheme + 3;
    const std::size_t end = url.find('/', start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void original_files_steps(int game, std::vector<StepPlan>* plan)
{
    const upgrades::update::CatalogGame& entry = upgrades::update::catalog_game(upgrades::update::as_game(game));
    // Entries in original come first, and compact is used only when original is empty. The meter
    // names only the first entry of whichever list is used.
    const upgrades::update::CatalogGame::Original* first = !entry.original.empty()  ? &entry.original.front()
                                                           : !entry.compact.empty() ? &entry.compact.front()
                                                                                    : nullptr;
    if (first == nullptr || plan == nullptr)
        return;
    const std::string key = upgrades::update::game_names(upgrades::update::as_game(game)).key;
    plan->push_back(
        {"original:" + key, "the original game files from " + original_source_label(*first), first->size, false});
    plan->push_back({"setup:" + key, "setting up", 0, true});
}

} // namespace sdlfe
