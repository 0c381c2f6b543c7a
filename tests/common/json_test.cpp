/*
 * Tests the JSON reader read_text, which fills a Value or returns false with a message naming the
 * first fault and its byte offset. Refused texts are checked for their exact message. Accepted
 * ones are checked for their kind, raw number text, decoded string bytes and object members in
 * order. The nesting limit is probed with arrays and objects built at run time, and append_utf8 at
 * the largest code point of each encoded length.
 */
#include <gtest/gtest.h>

#include "common/json.h"

namespace json = upgrades::json;

namespace {

// Wraps inside in count opening and count closing brackets, so nested_arrays(2, "1") gives "[[1]]"
// and the value starts at byte count.
std::string nested_arrays(int count, const std::string& inside)
{
    return std::string(static_cast<std::size_t>(count), '[') + inside +
           std::string(static_cast<std::size_t>(count), ']');
}

} // namespace

TEST(Json, refuses_bad_texts_with_the_first_fault_and_its_byte)
{
    struct Row {
        const char* label;
        std::string text;
        const char* error;
    };
    // The end of the text is reported as "ends early" only where a value is due, as with "[1," at
    // byte 3; after a complete member it is the missing ',' or '}' instead, at byte 6 of the
    // six-byte {"a":1.
    const Row rows[] = {
        {"empty", "", "ends early at byte 0"},
        {"only white space", " \t\r\n", "ends early at byte 4"},
        {"comma before ]", "[1,]", "not JSON at byte 3"},
        {"comma before }", "{\"a\":1,}", "a key expected at byte 7"},
        {"missing comma", "[1 2]", "',' or ']' expected at byte 3"},
        {"member without comma", "{\"a\":1 \"b\":2}", "',' or '}' expected at byte 7"},
        {"key not a string", "{a:1}", "a key expected at byte 1"},
        {"no colon", "{\"a\" 1}", "':' expected at byte 5"},
        {"truncated object", "{\"a\":", "ends early at byte 5"},
        {"truncated after member", "{\"a\":1", "',' or '}' expected at byte 6"},
        {"truncated array", "[1,", "ends early at byte 3"},
        {"truncated word", "tru", "not JSON at byte 0"},
        {"word with tail", "truex", "text after the value at byte 4"},
        {"word with tail in array", "[truex]", "',' or ']' expected at byte 5"},
        {"two values", "1 2", "text after the value at byte 2"},
        {"plus sign", "+1", "not JSON at byte 0"},
        {"leading dot", ".5", "not JSON at byte 0"},
        {"short \\u", "\"\\u12\"", "a short \\u at byte 3"},
        {"bad \\u", "\"\\u12G4\"", "a bad \\u at byte 6"},
        {"bad low surrogate digits", "\"\\ud83d\\u12x4\"", "a bad \\u at byte 12"},
        {"string not closed", "\"abc", "a string not closed at byte 4"},
        {"backslash at the end", "\"ab\\", "a string not closed at byte 4"},
        {"no-break space is not white space",
         "\xA0"
         "1",
         "not JSON at byte 0"},
        {"non-UTF-8 byte where a value begins", "[\xFF]", "not JSON at byte 1"},
        {"NUL byte", std::string("[1,\0]", 5), "not JSON at byte 3"},
        {"65 nested arrays around a number", nested_arrays(65, "1"), "nested too deep at byte 65"},
        {"far deeper than any real file", std::string(1000000, '['), "nested too deep at byte 65"},
        {"deep objects",
         [] {
             std::string t;
             // Each {"a": is five bytes, so 65 objects fill bytes 0 to 324 and the refused value
             // starts at byte 325, the same depth at which the 66th '[' of the plain bracket run
             // is refused at byte 65.
             for (int i = 0; i < 100000; ++i)
                 t += "{\"a\":";
             return t;
         }(),
         "nested too deep at byte 325"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        json::Value value;
        std::string error;
        EXPECT_FALSE(json::read_text(row.text, value, error));
        EXPECT_EQ(error, row.error);
    }
}

TEST(Json, reads_values_of_every_kind)
{
    json::Value v;
    std::string error;
    // The leading space and the trailing space, \v and \f are all taken as white space, unlike the
    // no-break byte refused above; the repeated "s" is kept as an eighth member of its own.
    ASSERT_TRUE(json::read_text(" {\"s\":\"x\",\"n\":-12.5e3,\"t\":true,\"f\":false,\"z\":null,"
                                "\"a\":[ ],\"o\":{ }, \"s\":\"second\"} \v\f",
                                v, error))
        << error;
    ASSERT_EQ(v.type, json::kind::object);
    ASSERT_EQ(v.members.size(), 8u);
    EXPECT_EQ(v.member("s")->text, "x"); // the first of a duplicated key
    EXPECT_EQ(v.members[7].key, "s");
    EXPECT_EQ(v.members[7].value.text, "second");
    EXPECT_EQ(v.member("n")->type, json::kind::number);
    EXPECT_EQ(v.member("n")->text, "-12.5e3");
    EXPECT_TRUE(v.member("t")->flag);
    EXPECT_EQ(v.member("f")->type, json::kind::boolean);
    EXPECT_FALSE(v.member("f")->flag);
    EXPECT_EQ(v.member("z")->type, json::kind::null);
    EXPECT_EQ(v.member("a")->type, json::kind::array);
    EXPECT_TRUE(v.member("a")->items.empty());
    EXPECT_EQ(v.member("o")->type, json::kind::object);
    EXPECT_EQ(v.member("missing"), nullptr);
}

TEST(Json, keeps_number_runs_and_string_bytes_as_they_are)
{
    struct Row {
        const char* label;
        std::string text;
        json::kind type;
        std::string result;
    };
    // Number runs are stored unchecked. An unknown escape such as \q gives its letter, and a high
    // surrogate without a low one after it is written as three bytes of its own. Raw control, NUL
    // and non-UTF-8 bytes inside a string are copied as they are.
    const Row rows[] = {
        {"lone minus", "-", json::kind::number, "-"},
        {"unvalidated run", "1e+-.", json::kind::number, "1e+-."},
        {"two dots", "1.2.3", json::kind::number, "1.2.3"},
        {"\\u00e9", "\"\\u00e9\"", json::kind::string, "\xC3\xA9"},
        {"surrogate pair", "\"\\ud83d\\ude00\"", json::kind::string, "\xF0\x9F\x98\x80"},
        {"lone high surrogate then A", "\"\\ud800\\u0041\"", json::kind::string,
         "\xED\xA0\x80"
         "A"},
        {"plain escapes", "\"\\b\\f\\n\\r\\t\\\"\\\\\\/\\q\"", json::kind::string, "\b\f\n\r\t\"\\/q"},
        {"raw tab and line feed", "\"a\tb\nc\"", json::kind::string, "a\tb\nc"},
        {"non-UTF-8 bytes pass", "\"\xFC\xFF\x80\"", json::kind::string, "\xFC\xFF\x80"},
        {"NUL byte in a string", std::string("\"a\0b\"", 5), json::kind::string, std::string("a\0b", 3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        json::Value v;
        std::string error;
        ASSERT_TRUE(json::read_text(row.text, v, error)) << error;
        EXPECT_EQ(v.type, row.type);
        EXPECT_EQ(v.text, row.result);
    }
}

TEST(Json, reads_up_to_sixty_four_levels_around_a_value)
{
    json::Value v;
    std::string error;
    // 64 arrays around a value are accepted, while 65 pass only when the innermost holds no value,
    // so the limit counts the containers around a value.
    EXPECT_TRUE(json::read_text(nested_arrays(64, "1"), v, error)) << error;
    EXPECT_TRUE(json::read_text(nested_arrays(65, ""), v, error)) << error;
    EXPECT_TRUE(json::read_text(nested_arrays(65, " "), v, error)) << error;
}

TEST(Json, utf8_forms_of_each_length)
{
    std::string out;
    // Each call appends, and each code point is the largest of its length: 1, 2, 3 and 4 bytes.
    json::append_utf8(0x41, &out);
    json::append_utf8(0x7FF, &out);
    json::append_utf8(0xFFFF, &out);
    json::append_utf8(0x10FFFF, &out);
    EXPECT_EQ(out, "A\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF");
}
