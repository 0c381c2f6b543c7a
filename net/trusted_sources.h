// The process-wide trust: the active trusted sources, and the key lists that verified catalogs
// change while the launcher runs (next keys, trusted beside the file's keys; revoked keys, never
// trusted again in this process). One mutex guards all three; readers get the active sources as
// a shared pointer, so a replacement never frees sources in use. Nothing here touches the disk.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/sources.h"

namespace upgrades::update {

// Makes an immutable copy of `sources` the active one.
void set_sources(const Sources& sources);
// The active sources; on first use with none set, the built-in copy.
std::shared_ptr<const Sources> active_sources();

// Adds keys announced ahead of a key change (at most 8 are kept; revoked keys and texts that are
// not keys are dropped without a word).
void add_next_keys(const std::vector<std::string>& keys);
// Revokes keys for the rest of the process: they leave the next keys and are never trusted.
void revoke_keys(const std::vector<std::string>& keys);

// The keys a signature check may accept: the active sources' keys, then the next keys, each once,
// none revoked.
std::vector<std::string> trusted_keys();
std::vector<std::string> next_keys();
std::vector<std::string> revoked_keys();

// True when `address` begins, byte for byte, with one of the active sources' unsigned-sums prefixes.
bool unsigned_sums_ok(const std::string& address);

} // namespace upgrades::update
