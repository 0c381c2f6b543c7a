// Byte-wise helpers for the ASCII parts of texts (keys, digests, file names); they never
// depend on the locale and leave every other byte as it is.
#pragma once

#include <cstddef>
#include <string>

namespace sdlfe {

// The value of one hexadecimal digit of either case; -1 for any other byte.
constexpr int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string lower_ascii(std::string text)
{
    for (char& c : text)
        c = lower_ascii(c);
    return text;
}

// Bytes as lower-case hexadecimal digits, two per byte.
inline std::string hex_text(const unsigned char* bytes, std::size_t size)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

} // namespace sdlfe
