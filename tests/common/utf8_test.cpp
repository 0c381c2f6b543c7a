/*
 * Checks is_valid_utf8 against a table of byte strings, each labelled with the case it covers.
 * Accepted rows are the empty text, an embedded NUL, and the lowest and highest form of each
 * sequence length, including both sides of the surrogate range and the highest code point. Refused
 * rows are overlong forms, encoded surrogates, values past the highest code point, bytes that can
 * never start a sequence, stray continuation bytes, sequences cut off at the end, and a following
 * byte that is not a continuation byte at each position.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/utf8.h"

TEST(Utf8, accepts_well_formed_text_and_refuses_every_malformed_kind)
{
    const struct {
        const char* label;
        std::string bytes;
        bool valid;
    } rows[] = {
        {"empty", "", true},
        {"ASCII with NUL", std::string("a\0b", 3), true},
        {"two bytes, lowest", "\xC2\x80", true},
        {"two bytes, highest", "\xDF\xBF", true},
        {"three bytes, lowest", "\xE0\xA0\x80", true},
        {"three bytes, just below the surrogates", "\xED\x9F\xBF", true},
        {"three bytes, just above the surrogates", "\xEE\x80\x80", true},
        {"three bytes, highest", "\xEF\xBF\xBF", true},
        {"four bytes, lowest", "\xF0\x90\x80\x80", true},
        {"four bytes, U+10FFFF", "\xF4\x8F\xBF\xBF", true},
        {"mixed lengths", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z", true},

        {"overlong two bytes (C0)", "\xC0\x80", false},
        {"overlong two bytes (C1)", "\xC1\xBF", false},
        {"overlong three bytes", "\xE0\x9F\xBF", false},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
        {"encoded surrogate, lowest", "\xED\xA0\x80", false},
        {"encoded surrogate, highest", "\xED\xBF\xBF", false},
        {"above U+10FFFF (F4 90)", "\xF4\x90\x80\x80", false},
        {"lead byte F5", "\xF5\x80\x80\x80", false},
        {"lead byte FF", "\xFF", false},
        {"lone continuation byte", "a\x80", false},
        {"cut-off two bytes", "\xC3", false},
        {"cut-off four bytes", "\xF0\x9F\x98", false},
        {"second byte not a continuation", "\xC3\x41", false},
        {"third byte not a continuation", "\xE2\x82\x41", false},
        {"fourth byte not a continuation", "\xF0\x9F\x98\xC0", false},
    };
    // The label is streamed into the failure message so a failing row names its case instead of
    // showing raw bytes.
    for (const auto& row : rows)
        EXPECT_EQ(sdlfe::is_valid_utf8(row.bytes), row.valid) << row.label;
}
