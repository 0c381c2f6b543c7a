#include "selfupdate/update_asset.h"

#include "selfupdate/launcher_folder.h"

namespace sdlfe::own {

const upgrades::update::Asset* update_asset(const upgrades::update::Release& release)
{
    return is_portable_copy() ? release.portable_asset() : release.asset_for(upgrades::update::Platform::windows);
}

} // namespace sdlfe::own
