// Lists in log lines and the player's texts: "a, b, c".
#pragma once

#include <string>
#include <vector>

namespace sdlfe {

// The texts in order, each after ", " unless the result so far is empty.
std::string join_comma(const std::vector<std::string>& texts);

} // namespace sdlfe
