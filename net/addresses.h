// The forms that trusted addresses and signing keys must have. The trusted-sources reader and the
// catalog reader test every address and key they take with these.
#pragma once

#include <string>

namespace upgrades::update {

// "https://", a dotted host of letters, digits, '-' and '.', and optionally a path of printable
// ASCII without '\' or "..". No port, user information or bracketed address: what a catalog or
// the trusted sources name must not be able to point the launcher anywhere unusual.
bool is_https_address(const std::string& text);

// Exactly 64 hexadecimal digits in either case; on success the text is lower-cased in place.
// Callers test a copy and use it only on success.
bool is_key_hex(std::string& text);

} // namespace upgrades::update
