// Test-only Ed25519 key pairs for signing fixtures (SHA256SUMS lists, catalogs). Each key is made
// from a fixed seed, so the same name always gives the same key; no real signing key is involved.
#pragma once

#include <string>

namespace fl3test {

class TestKey {
public:
    // A key pair made from a 32-byte seed derived from `name`.
    explicit TestKey(const std::string& name = "fl3 test key");

    // The public key as 64 lower-case hexadecimal digits.
    const std::string& public_hex() const { return public_key_hex; }
    // The detached signature of `text` as 128 lower-case hexadecimal digits (no line end).
    std::string sign(const std::string& text) const;

private:
    unsigned char secret[64] = {};
    std::string public_key_hex;
};

} // namespace fl3test
