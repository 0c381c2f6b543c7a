// A LauncherUi that measures every text at a fixed width per byte and every line at its size plus
// six pixels, in both families, as the screens' own examples count; it needs no fonts.
#pragma once

#include <string>

#include "launcher/launcher_ui.h"

namespace fl3test {

inline void measure_per_byte(sdlfe::LauncherUi& ui, int px_per_byte = 1)
{
    ui.measure_with(
        [px_per_byte](const std::string& text, int, bool) { return static_cast<int>(text.size()) * px_per_byte; },
        [](int size, bool) { return size + 6; });
}

} // namespace fl3test
