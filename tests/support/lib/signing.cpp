/*
 * Gives tests a repeatable Ed25519 key for each name: the name is hashed into the seed, so the
 * same name yields the same key pair. sign returns detached signatures as hex text to match
 * public_key_hex.
 */
#include "support/signing.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include "common/ascii.h"

namespace fl3test {

TestKey::TestKey(const std::string& name)
{
    // A failed start is only reported; the key is still made.
    if (sodium_init() < 0)
        ADD_FAILURE() << "libsodium cannot start";
    unsigned char seed[crypto_sign_SEEDBYTES];
    crypto_generichash(seed, sizeof seed, reinterpret_cast<const unsigned char*>(name.data()), name.size(), nullptr, 0);
    unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_seed_keypair(public_key, secret, seed);
    public_key_hex = sdlfe::hex_text(public_key, sizeof public_key);
}

std::string TestKey::sign(const std::string& text) const
{
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(), secret);
    return sdlfe::hex_text(signature, sizeof signature);
}

} // namespace fl3test
