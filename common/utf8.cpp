/*
 * Walks the bytes once, taking each lead byte's sequence length and the allowed range of its
 * second byte, and stops with false at the first bad or cut-off sequence.
 */
#include "common/utf8.h"

namespace sdlfe {

bool is_valid_utf8(std::string_view bytes)
{
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
        // 0xC0 and 0xC1 fall to the else branch because they could only encode values below 0x80;
        // stray continuation bytes 0x80 to 0xBF and leads from 0xF5 up fail there too.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0; // no overlong form
            if (c == 0xED)
                high = 0x9F; // no surrogate
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        // Checked before any byte after the lead is read, so a sequence cut off by the end of the
        // text, such as E2 82, returns false without reading past the end.
        if (n - i < length)
            return false;
        unsigned char second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < low || second > high)
            return false;
        // Bytes after the second all share the plain 0x80 to 0xBF range; only the second byte's
        // range depends on the lead.
        for (std::size_t k = 2; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if (next < 0x80 || next > 0xBF)
                return false;
        }
        i += length;
    }
    return true;
}

} // namespace sdlfe
