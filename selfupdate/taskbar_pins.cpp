#include "selfupdate/taskbar_pins.h"

#include <filesystem>
#include <optional>

#include "platform/environment.h"

namespace sdlfe::own {

std::string taskbar_pins_folder()
{
    if (std::optional<std::string> given = qxkit::env::get("FL3_PINS_DIR"))
        return *given;
    return std::string();
}

int repoint_taskbar_pins(const std::string& folder, const std::string& program)
{
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec) || program.empty())
        return 0;
    // TODO: the pins themselves (".desktop" shortcuts whose program is a launcher that is gone);
    // until they are read, no pin is changed.
    return 0;
}

} // namespace sdlfe::own
