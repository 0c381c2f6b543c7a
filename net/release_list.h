// The reader of a release home's release list (a JSON array of releases). It never fails on
// unknown members or wrong member types: such members read as their defaults, and a release
// without a tag is dropped.
#pragma once

#include <string>
#include <vector>

#include "net/release.h"

namespace upgrades::update {

// True when the text is one JSON array (white space may follow); `out` then holds its releases
// in list order. False with the reader's error, "text after the value" with its byte, or
// "not a list of releases"; `out` is then empty.
[[nodiscard]] bool read_releases(const std::string& text, std::vector<Release>* out, std::string* error);

} // namespace upgrades::update
