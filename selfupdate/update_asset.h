// Which file of a launcher release this copy of the launcher installs when it updates itself.
#pragma once

#include "net/release.h"

namespace sdlfe::own {

// The portable "-win64.zip" for a portable copy, else the Windows Setup; null when the release
// has no such file.
const upgrades::update::Asset* update_asset(const upgrades::update::Release& release);

} // namespace sdlfe::own
