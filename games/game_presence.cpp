/*
 * Tells how a game is present: as an installed copy in its games folder, as a linked program, or
 * not at all (empty text).
 */
#include "games/game_presence.h"

#include <filesystem>

#include "common/config.h"
#include "games/install_record.h"
#include "kit/record_names.h"
#include "platform/whole_file.h"

namespace sdlfe {

std::string game_presence(const std::string& write_dir, const std::string& default_games, const std::string& key)
{
    // A per-game setting wins; when it is empty, the default games folder is used.
    std::string games = read_config_key(write_dir, "games_" + key);
    if (games.empty())
        games = default_games;
    if (!games.empty()) {
        const std::string text = read_whole_file(std::filesystem::path(games) / key / qxkit::install_record_file);
        games::InstallRecord record;
        // The record must name this same key, so another game's record does not count.
        if (!text.empty() && games::read_install_record(text, record) && record.game == key)
            return "installed here";
    }
    const std::string link = read_config_key(write_dir, "link_" + key);
    std::error_code ec;
    // A link counts only while it still leads to a regular file; an error reads as absent.
    if (!link.empty() && std::filesystem::is_regular_file(link, ec))
        return "linked here";
    return {};
}

std::function<std::string(const std::string& key)> game_presence_for(const std::string& write_dir,
                                                                     const std::string& default_games)
{
    // The lambda captures copies of both folders, so it outlives the arguments.
    return [write_dir, default_games](const std::string& key) { return game_presence(write_dir, default_games, key); };
}

} // namespace sdlfe
