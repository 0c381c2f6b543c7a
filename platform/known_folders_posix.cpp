/*
 * Names the per-user data folders from environment variables, trying the platform's own name
 * first, then the XDG one, then a folder under HOME.
 */
#include "platform/known_folders.h"

#include "platform/environment.h"

namespace qxkit {

namespace {

// An empty variable counts as unset at each step: with both unset and HOME=/home/a, roaming gives
// "/home/a/.config"; without HOME the answer is empty.
std::string first_set(const char* name, const char* xdg_name, const char* under_home)
{
    std::string value = env::get_or_empty(name);
    if (!value.empty())
        return value;
    value = env::get_or_empty(xdg_name);
    if (!value.empty())
        return value;
    std::string home = env::get_or_empty("HOME");
    if (home.empty())
        return std::string();
    return home + "/" + under_home;
}

} // namespace

std::string roaming_app_data() { return first_set("APPDATA", "XDG_CONFIG_HOME", ".config"); }

std::string local_app_data() { return first_set("LOCALAPPDATA", "XDG_DATA_HOME", ".local/share"); }

// No fallback here, so it is empty unless the variable is set.
std::string program_files() { return env::get_or_empty("ProgramFiles"); }

} // namespace qxkit
