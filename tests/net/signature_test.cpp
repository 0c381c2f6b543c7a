/*
 * Tests check_signature, which checks a signature text over exact bytes against a list of hex
 * public keys. It returns the key that verified, or "" if none does. fl3test::TestKey signs text
 * and gives its public key as hex, and the rows vary the line layout, the key list and the total
 * size.
 */
#include <gtest/gtest.h>

#include "net/signature.h"
#include "support/signing.h"

using upgrades::update::check_signature;

namespace {

// Casting to unsigned char keeps std::toupper defined for bytes above 127.
std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

TEST(Signature, signature_file_forms)
{
    fl3test::TestKey key;
    const std::string text = "aaaa  a.zip\nbbbb  b.zip\n";
    const std::string line = key.sign(text);
    struct Row {
        const char* label;
        std::string signature;
        bool verifies;
    };
    // Rows of 127 and 129 digits fail, so a signature line must be exactly 128 hex digits.
    // Surrounding spaces and tabs, CR LF, upper case and a leading '#' comment line are all
    // accepted. Two signatures run together on one line are refused.
    const Row rows[] = {
        {"plain line", line + "\n", true},
        {"no line end", line, true},
        {"CR LF", line + "\r\n", true},
        {"indented", " \t" + line + "  \n", true},
        {"upper case", upper(line) + "\n", true},
        {"comment first", "# signed by the test key\n" + line + "\n", true},
        {"127 digits", line.substr(1) + "\n", false},
        {"129 digits", line + "0\n", false},
        {"non-hex", line.substr(0, 127) + "g\n", false},
        {"empty", "", false},
        {"blank lines", "\n\n  \n", false},
        {"two lines in one", line + line + "\n", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(check_signature(text, row.signature, {key.public_hex()}), row.verifies ? key.public_hex() : "")
            << row.label;
}

TEST(Signature, the_signed_bytes_must_be_exact)
{
    fl3test::TestKey key;
    const std::string text = "line one\nline two\n";
    const std::string signature = key.sign(text);
    EXPECT_EQ(check_signature(text, signature, {key.public_hex()}), key.public_hex());
    // A CR LF, a missing final line feed or a changed letter each alter the signed bytes, so none
    // of these verify.
    EXPECT_EQ(check_signature("line one\r\nline two\n", signature, {key.public_hex()}), "");
    EXPECT_EQ(check_signature("line one\nline two", signature, {key.public_hex()}), "");
    EXPECT_EQ(check_signature("Line one\nline two\n", signature, {key.public_hex()}), "");
    std::string flipped = signature;
    // Changes one hex digit, so the signature stays well-formed but no longer matches.
    flipped[10] = flipped[10] == '0' ? '1' : '0';
    EXPECT_EQ(check_signature(text, flipped, {key.public_hex()}), "");
}

TEST(Signature, keys_are_tried_in_order_and_bad_ones_passed_over)
{
    fl3test::TestKey ours("ours");
    fl3test::TestKey other("someone else");
    const std::string text = "signed";
    const std::string by_ours = ours.sign(text);
    const std::string by_other = other.sign(text);
    const std::string key = ours.public_hex();

    EXPECT_EQ(check_signature(text, by_other, {key}), "") << "a key that is not trusted";
    EXPECT_EQ(check_signature(text, by_ours, {}), "") << "no keys";
    // Keys with the wrong length or a non-hex digit are skipped rather than ending the check, so
    // the valid key at the end still matches.
    EXPECT_EQ(check_signature(text, by_ours, {key.substr(1), key + "0", key.substr(0, 63) + "g", key}), key)
        << "malformed keys are passed over";
    // The returned key is the string exactly as passed in, upper case included.
    EXPECT_EQ(check_signature(text, by_ours, {upper(key)}), upper(key)) << "the key as passed in";
    EXPECT_EQ(check_signature(text, by_other + "\n" + by_ours + "\n", {key}), key) << "the second line by a listed key";
    // The first signature line is checked first, so the other key wins even though ours comes
    // first in the key list.
    EXPECT_EQ(check_signature(text, by_other + "\n" + by_ours + "\n", {key, other.public_hex()}), other.public_hex())
        << "the earlier line decides";
}

TEST(Signature, signature_text_is_bounded_at_4096_bytes)
{
    fl3test::TestKey key;
    const std::string text = "bounded";
    const std::string line = key.sign(text) + "\n";
    // Spaces pad the text to exactly 4096 bytes, which is accepted. One more byte makes the same
    // valid line fail, so the limit counts the whole text, padding included.
    std::string exactly = line + std::string(4096 - line.size(), ' ');
    ASSERT_EQ(exactly.size(), 4096u);
    EXPECT_EQ(check_signature(text, exactly, {key.public_hex()}), key.public_hex());
    EXPECT_EQ(check_signature(text, exactly + " ", {key.public_hex()}), "");
}
