// A folder the player picked, written with the platform's own separators before it is shown,
// logged and stored: '\' on Windows, '/' elsewhere (where the text stays as it is).
#pragma once

#include <string>

namespace qxkit {

std::string native_separators(const std::string& path);

} // namespace qxkit
