// A template field such as "{repo}" or "{version}" and the text that replaces it, for release-list
// addresses and release file names.
#pragma once

#include <string>

namespace sdlfe {

struct Placeholder {
    Placeholder(const std::string& name, std::string value) : placeholder("{" + name + "}"), value(std::move(value)) {}

    std::string placeholder; // "{repo}"
    std::string value;
};

// Every occurrence of the field replaced, scanning on after each inserted text.
std::string fill_every(std::string text, const Placeholder& field);
// Only the first occurrence replaced.
std::string fill_first(std::string text, const Placeholder& field);

} // namespace sdlfe
