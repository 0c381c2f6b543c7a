// A signature file ("SHA256SUMS.sig", the catalog's signature) over a fixed text, checked against
// a key made here from a fixed seed. Only that key may ever be answered, and only over that text.
#include <sodium.h>

#include <string>
#include <vector>

#include "common/ascii.h"
#include "fuzz/fuzz_support.h"
#include "net/signature.h"

namespace {

// The text the seed corpus's signatures sign.
const std::string signed_text = "fl3 fuzz signed text\n";

// The public key of the seed "fl3 fuzz key" (the seed corpus was signed with its secret half).
std::string fuzz_public_key()
{
    if (sodium_init() < 0)
        fl3fuzz::require(false, "libsodium starts");
    unsigned char seed[crypto_sign_SEEDBYTES] = {};
    const std::string name = "fl3 fuzz key";
    crypto_generichash(seed, sizeof seed, reinterpret_cast<const unsigned char*>(name.data()), name.size(), nullptr, 0);
    unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
    unsigned char secret[crypto_sign_SECRETKEYBYTES];
    crypto_sign_seed_keypair(public_key, secret, seed);
    return sdlfe::hex_text(public_key, sizeof public_key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string key = fuzz_public_key();
    const std::vector<std::string> keys = {std::string(64, '0'), key, "not a key"};
    const std::string input = fl3fuzz::as_text(data, size);

    const std::string by = upgrades::update::check_signature(signed_text, input, keys);
    fl3fuzz::require(by.empty() || by == key, "only the signing key is answered");

    // The input as the signed text instead: no signature line of the corpus signs it unless it is
    // the very text they sign.
    const std::string first_line_signature = input.substr(0, input.find('\n'));
    const std::string over_input = upgrades::update::check_signature(input, first_line_signature, keys);
    fl3fuzz::require(over_input.empty() || input == signed_text, "a signature holds for its own text only");
    return 0;
}
