/*
 * Compares the launcher's folder, without trailing separators, with the install location in the
 * Setup's uninstall key. It checks under the current user, then the machine, and answers the scope
 * of the first that matches.
 */
#include "selfupdate/install_scope.h"

#include <filesystem>
#include <optional>
#include <string>

#include "common/portable_mode.h"
#include "datafolder/family_record.h"
#include "installed/setup_places.h"
#include "platform/environment.h"
#include "platform/registry.h"
#include "selfupdate/launcher_folder.h"

namespace fs = std::filesystem;

namespace sdlfe::own {

const char* setup_install_scope()
{
    std::string folder = launcher_folder();
    // Stops at four bytes, so a drive root such as "C:\" keeps its separator, while "C:\Games\"
    // becomes "C:\Games".
    while (folder.size() >= 4 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    if (folder.empty() || portable_mode().active)
        return nullptr;
    std::string app_id = qxkit::env::get_or_empty("FL3_LAUNCHER_APP_ID");
    if (app_id.empty())
        app_id = builtin_setup_app_id;
    const std::string key = "{" + app_id + "}_is1";
    const struct {
        qxkit::registry::Root root;
        const char* scope;
    } places[] = {
        {qxkit::registry::Root::current_user, "/CURRENTUSER"},
        {qxkit::registry::Root::local_machine, "/ALLUSERS"},
    };
    // The current user's key is checked first, so a copy registered in both places answers
    // "/CURRENTUSER".
    for (const auto& place : places) {
        // A value longer than the system's read takes is no answer, as there.
        std::optional<std::string> location =
            games::setup_install_location(place.root, key, games::wide_location_buffer_bytes, games::TextUnits::utf16);
        if (location && same_place(fs::path(*location), fs::path(folder)))
            return place.scope;
    }
    return nullptr;
}

} // namespace sdlfe::own
