#include "installed/program_identity.h"

#include <filesystem>
#include <system_error>

#include "common/ascii.h"
#include "games/program_file.h"
#include "games/status_query.h"
#include "kit/folder_paths.h"

namespace sdlfe::games {

namespace fs = std::filesystem;

namespace {

// A copy found on the computer answers within this; the caller's thread waits meanwhile.
constexpr int status_seconds = 10;

bool is_plain_file(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool is_folder(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(fs::status(path, ec)) && !ec;
}

// The identity in a status answer may stand for the game: its own identity exactly, or, for a
// game without one, anything but the two identities of the central game and its expansion.
bool identity_fits(const std::string& answered, upgrades::update::Game game)
{
    const std::string own = program_id(game);
    if (!own.empty())
        return answered == own;
    return answered != program_id(upgrades::update::Game::fl3) && answered != program_id(upgrades::update::Game::jf);
}

// The last name of a picked path; a trailing separator does not hide it.
fs::path last_name(const std::string& picked)
{
    fs::path path(picked);
    if (!path.has_filename() && path.has_parent_path())
        path = path.parent_path();
    return path.filename();
}

} // namespace

std::string program_version(const std::string& program, upgrades::update::Game game, AskStatus ask)
{
    if (program.empty() || !is_plain_file(program))
        return {};
    const std::string stamp = program_version_stamp(program);
    if (!stamp.empty()) {
        const std::string prefix = upgrades::update::game_names(game).tag_prefix;
        const bool fits = stamp.starts_with(prefix) && stamp.size() > prefix.size() && stamp[prefix.size()] >= '0' &&
                          stamp[prefix.size()] <= '9';
        // A stamp of another game or form settles it: such a program is not asked.
        return fits ? stamp : std::string();
    }
    if (ask == AskStatus::no)
        return {};
    StatusAnswer answer;
    if (!query_status(program, answer, {}, status_seconds, nullptr))
        return {};
    if (!identity_fits(answer.game, game))
        return {};
    return answer.version.empty() ? std::string("unknown") : answer.version;
}

std::string program_from_pick(const std::string& picked, upgrades::update::Game game)
{
    if (picked.empty())
        return {};
    const std::string file_name = program_file_name(game);
    const fs::path path(picked);
    if (is_folder(path)) {
        if (lower_ascii(last_name(picked).extension().string()) == ".app") {
            const fs::path candidate = path / "Contents" / "MacOS" / file_name;
            return is_plain_file(candidate) ? qxkit::path_text_or(candidate, "") : std::string();
        }
        std::string found = program_path(picked, game);
        if (found.empty())
            found = program_path(qxkit::path_text_or(path / upgrades::update::game_names(game).key, ""), game);
        return found;
    }
    if (is_plain_file(path)) {
        const std::string name = lower_ascii(path.filename().string());
        if (name == lower_ascii(file_name) || name.ends_with(".appimage"))
            return picked;
        return program_path(qxkit::path_text_or(path.parent_path(), ""), game);
    }
    return {};
}

bool in_launcher_game_folder(const std::string& path) { return qxkit::in_game_folder(path); }

} // namespace sdlfe::games
