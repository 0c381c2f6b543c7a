// The trusted-sources file "sources.json": the addresses the games catalog is fetched from, the
// Ed25519 public keys that must have signed a fetched catalog or a release's SHA256SUMS, and the
// address prefixes of release homes that may serve SHA256SUMS unsigned. A file that is missing
// or does not read is replaced whole by the built-in copy.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "common/json.h"

namespace upgrades::update {

struct Sources {
    std::vector<std::string> catalog;       // 1 to 6 addresses
    std::vector<std::string> keys;          // 0 to 8 keys, 64 lower-case hexadecimal digits
    std::vector<std::string> unsigned_sums; // 0 to 6 address prefixes
};

// Says whether an element is good; it may change its (modifiable) copy, as is_key_hex lower-cases.
using ElementCheck = std::function<bool(std::string&)>;

// Reads one string array of a sources object into `out`. The error names the list.
[[nodiscard]] bool read_list(const std::vector<json::Member>& members, const std::string& name, bool required,
                             std::size_t max_count, const ElementCheck& check, std::vector<std::string>* out,
                             std::string* error);

// Reads a sources text. `allow_file` admits "file:///" addresses (for test runs). On failure `out`
// holds what was read before the failing list, and callers drop it.
[[nodiscard]] bool read_sources(const std::string& text, bool allow_file, Sources* out, std::string* error);

// The file at `path` when it is there and reads, else the built-in copy; `note` says which, for
// the caller's log. Ends the program when even the built-in copy does not read.
Sources load_sources(const std::string& path, bool allow_file, std::string* note);

// The built-in copy's text, compiled into the program.
const std::string& builtin_sources_text();

} // namespace upgrades::update
