/*
 * Turns the FL3_VULKAN_CHECK environment switch into a problem code, and a problem code into the
 * text shown to the player. Nothing is probed: an unset or unknown value gives 0, and for code 0
 * the message is empty.
 */
#include "launcher/vulkan_check.h"

#include "platform/environment.h"

namespace sdlfe {

int vulkan_check()
{
    const std::string value = qxkit::env::get_or_empty("FL3_VULKAN_CHECK");
    if (value == "noloader")
        return 1;
    if (value == "nodriver")
        return 2;
    return 0;
}

std::string vulkan_message(int code)
{
    if (code == 0)
        return "";
    // The install steps are the same for both problems; only the missing part named in the
    // sentence changes.
    return std::string("Ferrolance 3 needs Vulkan graphics, and this computer has ") +
           (code == 1 ? "no Vulkan library (libvulkan)" : "no Vulkan driver for its graphics card") +
           ". Install your system's 64-bit Vulkan packages (not the lib32 ones), then start again:\n"
           "Arch: vulkan-icd-loader and vulkan-intel, vulkan-radeon or nvidia-utils\n"
           "Debian or Ubuntu: libvulkan1 and mesa-vulkan-drivers\n"
           "Fedora: vulkan-loader and mesa-vulkan-drivers\n"
           "(NVIDIA's own driver brings its Vulkan with it.)";
}

} // namespace sdlfe
