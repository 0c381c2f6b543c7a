// Looking up one file's digest in a SHA256SUMS list (the lines that sha256sum writes).
#pragma once

#include <string>

namespace upgrades::update {

// The first line naming `file_name` exactly gives its digest, lower-cased (64 hexadecimal
// characters); the empty text when no line names it. Both of sha256sum's forms are read ("digest
// name" with two spaces, and "digest *name"), and a single space too.
std::string sums_digest(const std::string& sums, const std::string& file_name);

} // namespace upgrades::update
