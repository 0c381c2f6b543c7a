#include "operations/game_keys.h"

#include "catalog/fetched_catalog.h"
#include "common/log_line.h"

namespace sdlfe {

namespace {

// A hostile key must not write line breaks or terminal controls into the log.
std::string printable(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return text;
}

} // namespace

bool plain_key_or_log(const std::string& key, const std::string& skipped)
{
    if (upgrades::update::is_plain_game_key(key))
        return true;
    log_line("games: the game key \"" + printable(key) + "\" is not a plain key: " + skipped + " skipped");
    return false;
}

} // namespace sdlfe
