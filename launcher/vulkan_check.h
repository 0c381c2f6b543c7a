// Whether the central game can draw with Vulkan here, as far as the launcher tells the player:
// the check reads only a switch of the environment, so on an ordinary computer it finds nothing.
#pragma once

#include <string>

namespace sdlfe {

// 1 no Vulkan loader library, 2 no Vulkan driver, 0 no problem known. FL3_VULKAN_CHECK, read at
// every call: exactly "noloader" gives 1, exactly "nodriver" gives 2.
int vulkan_check();

// The player's text for a problem code: empty for 0, the loader text for 1, the driver text for
// any other code.
std::string vulkan_message(int code);

} // namespace sdlfe
