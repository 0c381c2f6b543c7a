// The size the screens are drawn for: one "dp" is one pixel at this size, and a window of another
// size shows the design scaled by the smaller of its two ratios to it.
#pragma once

#include <algorithm>

namespace sdlfe {

inline constexpr int design_width = 854;
inline constexpr int design_height = 480;

inline float design_scale(int width, int height)
{
    return std::min(static_cast<float>(width) / static_cast<float>(design_width),
                    static_cast<float>(height) / static_cast<float>(design_height));
}

} // namespace sdlfe
