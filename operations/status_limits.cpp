#include "operations/status_limits.h"

#include <climits>
#include <cstdlib>

#include "common/ascii.h"
#include "common/settings.h"
#include "games/program_file.h"
#include "platform/environment.h"

namespace sdlfe {

namespace {

// Games 0 to 2 have programs that may predate the status protocol; an unstamped file of theirs
// could be an old build that starts the game instead of answering.
constexpr int last_guarded_game = 2;

} // namespace

int status_seconds(int setting_row)
{
    // Read like atoi: "7s" is 7, a word or a negative number leaves the setting in force.
    const std::string text = qxkit::env::get_or_empty("FL3_STATUS_SECONDS");
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value >= 1)
        return value > INT_MAX ? INT_MAX : static_cast<int>(value);
    return static_cast<int>(setting(setting_row));
}

bool is_appimage(const std::string& path)
{
    const std::string extension = ".appimage";
    if (path.size() < extension.size())
        return false;
    return lower_ascii(path.substr(path.size() - extension.size())) == extension;
}

bool may_ask_program(int game, const std::string& program, const std::string& linked_program,
                     const std::string& linked_version)
{
    if (game > last_guarded_game)
        return true;
    if (!games::program_version_stamp(program).empty())
        return true;
    return is_appimage(program) && program == linked_program && !linked_version.empty();
}

} // namespace sdlfe
