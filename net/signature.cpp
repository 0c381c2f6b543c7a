/*
 * Verifies a detached Ed25519 signature with libsodium. check_signature splits the signature text
 * into lines, trims each and hex-decodes it to a signature. It tries each signature against every
 * hex-decoded key with crypto_sign_verify_detached and returns the first key that verifies.
 * sodium_ready initialises libsodium once per process before any check.
 */
#include "net/signature.h"

#include <cstdint>
#include <sodium.h>

#include "common/ascii.h"
#include "common/split_text.h"

namespace upgrades::update {

namespace {

// Decodes exactly 2 × size digits, first byte first; false at the first non-digit.
bool decode_hex(std::string_view digits, unsigned char* out, std::size_t size)
{
    // The length must match exactly: 128 digits for a 64-byte signature, 64 for a 32-byte key.
    if (digits.size() != size * 2)
        return false;
    for (std::size_t i = 0; i < size; ++i) {
        int high = sdlfe::hex_digit(digits[2 * i]);
        int low = sdlfe::hex_digit(digits[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        // E.g. "a0" decodes to 10 × 16 + 0 = 160.
        out[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view trimmed(std::string_view line)
{
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && is_blank(line[begin]))
        ++begin;
    while (end > begin && is_blank(line[end - 1]))
        --end;
    return line.substr(begin, end - begin);
}

bool sodium_ready()
{
    // sodium_init may be called again and from several threads; 1 means it had already run.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

std::string check_signature(const std::string& text, const std::string& signature_text,
                            const std::vector<std::string>& keys)
{
    // Oversized text and failed initialisation both give the empty result, the same as no match.
    if (signature_text.size() > max_signature_text || !sodium_ready())
        return {};
    for (std::string_view piece : sdlfe::split_at(signature_text, '\n')) {
        const std::string_view line = trimmed(piece);
        unsigned char signature[crypto_sign_BYTES];
        if (!decode_hex(line, signature, sizeof signature))
            continue;
        for (const std::string& key : keys) {
            unsigned char public_key[crypto_sign_PUBLICKEYBYTES];
            // A key that does not decode is passed over, and the next key is tried.
            if (!decode_hex(key, public_key, sizeof public_key))
                continue;
            if (crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                            public_key) == 0)
                return key;
        }
    }
    return {};
}

} // namespace upgrades::update
