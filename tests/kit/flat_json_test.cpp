/*
 * Tests the flat JSON reader, which turns one top-level object into string values under dotted
 * keys and string lists under array keys. Each case builds a FlatJson over a text, calls
 * read_object, then checks either the stored values and lists or the outcome and the error text.
 * The last test covers the free helpers integer_of, int_of and flag_of, which read such values
 * leniently.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/flat_json.h"

using qxkit::FlatJson;
using Strings = std::vector<std::string>;

TEST(FlatJson, flattens_members_into_dotted_keys_and_arrays_into_lists)
{
    // The nested object "files" yields keys such as "files.state", and the array "files.missing"
    // becomes a list of its strings.
    const std::string text = R"({"kit":1,"files":{"state":"ready","missing":["x","y"]},"n":[1,{"k":2}],"a":[],"e":{}})";
    FlatJson json(text);
    ASSERT_EQ(json.read_object(), FlatJson::Outcome::read) << json.error;
    EXPECT_EQ(json.value("kit"), "1");
    EXPECT_EQ(json.value("files.state"), "ready");
    EXPECT_EQ(json.list("files.missing"), (Strings{"x", "y"}));
    // Scalar elements that are not strings are stored under the array key with "[]" added. Members
    // of object elements get a further dotted part, as in "n[].k".
    EXPECT_EQ(json.value("n[]"), "1");
    EXPECT_EQ(json.value("n[].k"), "2");
    // "n" still gets an entry in lists even though its list is empty. This shows that only string
    // elements are gathered into a list.
    EXPECT_TRUE(json.lists.count("n"));
    EXPECT_TRUE(json.list("n").empty());
    EXPECT_TRUE(json.lists.count("a"));
    // An empty array leaves a list entry but no value, and an empty object leaves nothing that
    // has_value can see.
    EXPECT_FALSE(json.has_value("a"));
    EXPECT_FALSE(json.has_value("e"));
    // An absent key reads as an empty string rather than failing.
    EXPECT_EQ(json.value("absent"), "");
}

TEST(FlatJson, keeps_scalar_texts_as_written)
{
    struct Row {
        const char* text;
        const char* key;
        const char* value;
    };
    const Row rows[] = {
        {R"({"ok":true})", "ok", "true"},
        {R"({"ok":"true"})", "ok", "true"},
        {R"({"v":-1.5e+3})", "v", "-1.5e+3"},
        {R"({"v":null})", "v", "null"},
        {R"({"a":1,"a":2})", "a", "2"},
        {R"({"s":"\u00e9"})", "s", "\xC3\xA9"},
        {R"({"s":"\ud83d\ude00"})", "s", "\xF0\x9F\x98\x80"},
        {R"({"s":"\ud83dx"})", "s", "\xED\xA0\xBDx"},
        {R"({"s":"\udbff\udfff"})", "s", "\xF4\x8F\xBF\xBF"},
        // A high surrogate joins only a low one; any other escape after it is read by itself,
        // never summed into a wrong character or one beyond U+10FFFF.
        {R"({"s":"\udbff\uffff"})", "s", "\xED\xAF\xBF\xEF\xBF\xBF"},
        {R"({"s":"\ud83d\u0041"})", "s", "\xED\xA0\xBD\x41"},
        {R"({"s":"\ud83d\ud83d\ude00"})", "s", "\xED\xA0\xBD\xF0\x9F\x98\x80"},
        {R"({"s":"a\"b\\c\/d\n"})", "s", "a\"b\\c/d\n"},
        {"{\"s\":\"raw \x01 byte \xff\"}", "s", "raw \x01 byte \xff"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::string text = row.text;
        FlatJson json(text);
        ASSERT_EQ(json.read_object(), FlatJson::Outcome::read) << json.error;
        EXPECT_EQ(json.value(row.key), row.value);
    }
}

TEST(FlatJson, strings_of_arrays_under_one_key_accumulate)
{
    // Unlike a repeated scalar, where the last value wins, repeated arrays under one key append to
    // the same list.
    std::string text = R"({"m":["a"],"m":["b"]})";
    FlatJson json(text);
    ASSERT_EQ(json.read_object(), FlatJson::Outcome::read);
    EXPECT_EQ(json.list("m"), (Strings{"a", "b"}));
}

TEST(FlatJson, tells_the_outcome_of_reading_an_object)
{
    struct Row {
        const char* label;
        std::string text;
        FlatJson::Outcome outcome;
    };
    // Only white space may follow the closing brace; anything else gives more_after. Blank text or
    // a non-object gives not_an_object, and an object cut short gives faulty.
    const Row rows[] = {
        {"empty object", "{}", FlatJson::Outcome::read},
        {"blank object", "{ }", FlatJson::Outcome::read},
        {"white space after", "{\"a\":1} \r\n", FlatJson::Outcome::read},
        {"more after", "{\"a\":1} x", FlatJson::Outcome::more_after},
        {"second object", "{}{}", FlatJson::Outcome::more_after},
        {"empty text", "", FlatJson::Outcome::not_an_object},
        {"white space only", " \t\n", FlatJson::Outcome::not_an_object},
        {"array", "[1]", FlatJson::Outcome::not_an_object},
        {"cut short", "{\"a\":", FlatJson::Outcome::faulty},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        FlatJson json(row.text);
        EXPECT_EQ(json.read_object(), row.outcome);
    }
}

TEST(FlatJson, names_the_first_fault_and_its_position)
{
    struct Row {
        std::string text;
        const char* error;
    };
    const Row rows[] = {
        {R"({"a" 1})", "':' expected at 5"},
        {R"({"a":1,})", "a string expected at 7"},
        {R"({"v":?})", "a value expected at 5"},
        {R"({"v":[1 2]})", "',' or ']' expected at 8"},
        {R"({"v":1 "w":2})", "',' or '}' expected at 7"},
        {R"({"v":"abc)", "an unended string at 9"},
        {"{\"v\":\"\\", "a broken escape at 7"},
        {R"({"v":"\u12"})", "a broken \\u at 11"},
        {R"({"v":"\u12)", "a broken \\u at 8"},
        {R"({"v":"\u12x4"})", "a broken \\u at 11"},
        {R"({"v":"\ud83d\u12"})", "a broken \\u at 17"},
        {R"({"v":)", "a value expected at 5"},
        {R"({1:2})", "a string expected at 1"},
        // Two faults: only the first counts.
        {R"({"a" 1, "b" 2})", "':' expected at 5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        FlatJson json(row.text);
        EXPECT_EQ(json.read_object(), FlatJson::Outcome::faulty);
        EXPECT_EQ(json.error, row.error);
    }
}

TEST(FlatJson, refuses_values_seventeen_levels_deep)
{
    // Seventeen nested objects put the value 1 at depth 17, one level beyond what the reader
    // takes.
    std::string deep;
    for (int i = 0; i < 17; ++i)
        deep += "{\"k\":";
    deep += "1";
    for (int i = 0; i < 17; ++i)
        deep += "}";
    FlatJson too_deep(deep);
    EXPECT_EQ(too_deep.read_object(), FlatJson::Outcome::faulty);
    // rfind with a start of 0 succeeds only at position 0, so this checks the prefix of the error.
    EXPECT_EQ(too_deep.error.rfind("too deep at ", 0), 0u) << too_deep.error;

    // Sixteen objects: the innermost member (an array of strings) is the value at depth 16.
    std::string deepest;
    for (int i = 0; i < 16; ++i)
        deepest += "{\"k\":";
    deepest += "[\"x\",\"y\"]";
    for (int i = 0; i < 16; ++i)
        deepest += "}";
    FlatJson read(deepest);
    ASSERT_EQ(read.read_object(), FlatJson::Outcome::read) << read.error;
    // The key repeats "k" sixteen times, one part per object level: "k.k. … .k".
    std::string key = "k";
    for (int i = 1; i < 16; ++i)
        key += ".k";
    EXPECT_EQ(read.list(key), (Strings{"x", "y"}));
}

TEST(FlatJson, reads_integers_and_flags_leniently)
{
    struct Row {
        const char* text;
        std::int64_t number;
    };
    // integer_of skips leading blanks and takes an optional sign, then stops at the first
    // non-digit, so 1.9 gives 1 and 5e-1 gives 5. Text with no digits gives 0, and overflow clamps
    // to INT64_MAX.
    const Row rows[] = {
        {"12", 12},  {" -3", -3}, {"+4", 4},
        {"1.9", 1},  {"true", 0}, {"", 0},
        {"5e-1", 5}, {"-", 0},    {"99999999999999999999999", INT64_MAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(qxkit::integer_of(row.text), row.number);
    }
    // int_of clamps to the 32-bit range at both ends. flag_of is true only for the exact
    // lower-case text "true".
    EXPECT_EQ(qxkit::int_of("99999999999"), INT32_MAX);
    EXPECT_EQ(qxkit::int_of("-99999999999"), INT32_MIN);
    EXPECT_TRUE(qxkit::flag_of("true"));
    EXPECT_FALSE(qxkit::flag_of("True"));
    EXPECT_FALSE(qxkit::flag_of("1"));
}
