// The check of a detached Ed25519 signature over a fetched text (a release's SHA256SUMS, the games
// catalog). Callers take the key list from trusted_keys() just before the check and word the
// failure themselves. Safe on any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace upgrades::update {

// The longest signature text that is examined.
inline constexpr std::size_t max_signature_text = 4096;

// The key, exactly as passed in `keys`, that verifies one of the signature lines of
// `signature_text` over every byte of `text`; the empty text when none does.
//
// A signature line is 128 hexadecimal digits (either case) once blanks at both ends are trimmed,
// so CR LF line ends and indentation do no harm; other lines are passed over. Lines are tried in
// order, and for each line the keys in order. A signature text over 4096 bytes is refused whole,
// which bounds the work on hostile input.
std::string check_signature(const std::string& text, const std::string& signature_text,
                            const std::vector<std::string>& keys);

} // namespace upgrades::update
