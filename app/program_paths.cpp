/*
 * Finds this program's folder and a game's program. game_program first takes an environment
 * variable and otherwise looks for a ".exe" file in the folder that program_folder chooses.
 */
#include "app/program_paths.h"

#include <SDL3/SDL_filesystem.h>
#include <filesystem>
#include <optional>

#include "kit/folder_paths.h"
#include "platform/environment.h"

namespace sdlfe {

std::string program_folder()
{
    std::string program = qxkit::own_program_path();
    if (!program.empty())
        return std::filesystem::path(program).parent_path().string();
    if (const char* base = SDL_GetBasePath())
        return base;
    return ".";
}

std::string game_program(const std::string& env_name, const std::string& program_name)
{
    if (std::optional<std::string> given = qxkit::env::get(env_name))
        return *given;
    // Only a regular file counts. A failed look sets ec instead of throwing, so it reads as absent
    // and the result is empty text.
    std::filesystem::path beside = std::filesystem::path(program_folder()) / (program_name + ".exe");
    std::error_code ec;
    if (std::filesystem::is_regular_file(beside, ec))
        return beside.string();
    return std::string();
}

} // namespace sdlfe
