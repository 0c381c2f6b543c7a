// The current values of the launcher settings, for settings.cpp only: everyone else reads them
// through sdlfe::setting.
#pragma once

#include <array>

#include "common/settings.h"

namespace sdlfe::settings_detail {

// Constant-initialised with the defaults (so no code can see them unset, and there is no race on
// a first-use copy), written only by the start-up read and afterwards only read.
extern std::array<double, setting_count> values;

} // namespace sdlfe::settings_detail
