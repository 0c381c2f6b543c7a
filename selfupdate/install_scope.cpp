#include "selfupdate/install_scope.h"

#include <filesystem>
#include <optional>
#include <string>

#include "common/portable_mode.h"
#include "datafolder/family_record.h"
#include "platform/environment.h"
#include "platform/registry.h"
#include "selfupdate/launcher_folder.h"

namespace fs = std::filesystem;

namespace sdlfe::own {

const char* setup_install_scope()
{
    std::string folder = launcher_folder();
    while (folder.size() >= 4 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    if (folder.empty() || portable_mode().active)
        return nullptr;
    std::string app_id = qxkit::env::get_or_empty("FL3_LAUNCHER_APP_ID");
    if (app_id.empty())
        app_id = builtin_setup_app_id;
    const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{" + app_id + "}_is1";
    const struct {
        qxkit::registry::Root root;
        const char* scope;
    } places[] = {
        {qxkit::registry::Root::current_user, "/CURRENTUSER"},
        {qxkit::registry::Root::local_machine, "/ALLUSERS"},
    };
    for (const auto& place : places) {
        std::optional<std::string> location = qxkit::registry::read_text(place.root, key, "InstallLocation");
        if (location && same_place(fs::path(*location), fs::path(folder)))
            return place.scope;
    }
    return nullptr;
}

} // namespace sdlfe::own
