/*
 * Picks the release file to install: the portable asset while portable mode is active, otherwise
 * the Windows asset.
 */
#include "selfupdate/update_asset.h"

#include "common/portable_mode.h"

namespace sdlfe::own {

const upgrades::update::Asset* update_asset(const upgrades::update::Release& release)
{
    if (portable_mode().active)
        return release.portable_asset();
    return release.asset_for(upgrades::update::Platform::windows);
}

} // namespace sdlfe::own
