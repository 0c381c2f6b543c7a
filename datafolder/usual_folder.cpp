/*
 * Chooses where a game's player data lives, in order of precedence: an environment setting, then a
 * portable copy's folder, then SDL's preference folder. Only the preference folder goes through
 * the start-up migration. This code also finds a game folder by its record file and holds the one
 * Game record the whole family shares.
 */
#include "datafolder/usual_folder.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>
#include <filesystem>
#include <optional>

#include "common/code_pages.h"
#include "common/config.h"
#include "common/portable_mode.h"
#include "datafolder/resolve.h"
#include "kit/record_names.h"
#include "platform/environment.h"

namespace fs = std::filesystem;

namespace sdlfe {

namespace own {

const qxkit::data_folder::Game& data_game()
{
    // Built once, as a function-local static, and returned by reference on every later call.
    static const qxkit::data_folder::Game game{
        "Ferrolance 3",  {config_file_name},
        !utf8_process(), [](const std::string& text) { return from_old_code_page(text); },
        "fl3: ",
    };
    return game;
}

} // namespace own

std::string usual_folder(const std::string& name)
{
    if (std::optional<std::string> given = qxkit::env::get("FL3_USUAL_FOLDER"))
        return *given;
    std::string portable = portable_games_folder();
    if (!portable.empty())
        return (fs::path(portable) / name / "user-data").string();
    char* preference = SDL_GetPrefPath("Ironmark", name.c_str());
    if (preference == nullptr)
        return std::string();
    std::string folder = preference;
    SDL_free(preference);
    // Trailing separators are trimmed because resolve expects a folder without one. The size check
    // keeps a lone "/" intact.
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return qxkit::data_folder::resolve(folder, own::data_game());
}

std::string marked_game_folder(const std::string& dir, const std::string& fallback)
{
    if (dir.empty())
        return fallback;
    // The record file is looked for in the parent of `dir`, not in `dir` itself.
    fs::path container = fs::path(dir).parent_path();
    std::error_code ec;
    if (fs::is_regular_file(container / qxkit::game_folder_record_file, ec))
        return container.string();
    return fallback;
}

} // namespace sdlfe
