// Lists in log lines and the player's texts: "a, b, c".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sdlfe {

// The texts in order, each after `separator` unless the result so far is empty.
std::string join_with(const std::vector<std::string>& texts, std::string_view separator);

// join_with(texts, ", ").
std::string join_comma(const std::vector<std::string>& texts);

} // namespace sdlfe
