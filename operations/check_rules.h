// Small rules of the background checks that do not need the launcher's state: how often the
// catalog is fetched again, and how a release verdict is judged again against the copy installed
// now. Safe on any thread once the settings were read.
#pragma once

#include <cstdint>
#include <string>

#include "net/game_verdict.h"

namespace sdlfe {

// A timer this far away never fires.
inline constexpr std::uint64_t never_ms = std::uint64_t(1) << 62;

// The time between catalog fetches, and until the first one when none starts at once:
// FL3_CATALOG_EVERY_S seconds when its leading digits give more than 0 (a blank or a sign first
// gives 0), else the setting "catalog_every_hours", fractions kept (0: never). A time too long to
// count is never.
std::uint64_t catalog_fetch_interval_ms();

// A verdict 3 or 4 whose release has a tag, judged again against the version installed now (it
// may have changed while the check ran): 3 when nothing is installed or the release is newer,
// else 4. Any other verdict is left as it is.
void rejudge(upgrades::update::GameCheck& check, const std::string& installed_version);

} // namespace sdlfe
