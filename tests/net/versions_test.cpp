/*
 * Checks the version helpers of net/versions.h against tables of inputs: how a text becomes its
 * list of numbers, how two versions or two release tags compare, which tags have the strict
 * release form, and how a tag is shown or cut down to its version.
 */
#include <gtest/gtest.h>

#include "net/versions.h"

using namespace upgrades::update;

TEST(Versions, numbers_of_a_version_text)
{
    struct Row {
        const char* label;
        const char* text;
        std::vector<int> numbers;
    };
    // Reading starts at the first digit and keeps the dot-separated parts. A '-' after a part ends
    // the list and keeps that part. A letter inside a part ends the list and drops that part, so
    // "1.2a.3" gives {1}. A part too big for an int is held at 2147483647. In "fl1r-v0.9.0" the
    // first digit run is "1r", so nothing is kept.
    const Row rows[] = {
        {"tag", "v2.4.1", {2, 4, 1}},
        {"pre-release suffix", "2.4.1-rc.2", {2, 4, 1}},
        {"empty part ends", "1..2", {1}},
        {"letter ends", "1.2a.3", {1}},
        {"text before the digits", "x-2.0", {2, 0}},
        {"trailing dot", "1.2.", {1, 2}},
        {"no digits", "abc", {}},
        {"empty", "", {}},
        {"huge part", "1.99999999999.3", {1, 2147483647, 3}},
        {"game tag read whole", "fl1r-v0.9.0", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(version_numbers(row.text), row.numbers) << row.label;
}

TEST(Versions, compare_versions_and_tags)
{
    struct Row {
        const char* a;
        const char* b;
        int result;
    };
    // Missing parts count as zero and parts compare as numbers, so "2.10" beats "2.9". A text with
    // no numbers sorts below any text with numbers, even "0", and two such texts are equal.
    const Row versions[] = {
        {"2.4", "2.4.0", 0},     {"2.10", "2.9", 1}, {"v1", "1", 0},    {"", "0", -1},
        {"2.4.1", "2.4.1.0", 0}, {"abc", "", 0},     {"1.0", "abc", 1}, {"1.2.3", "1.2.4", -1},
    };
    for (const Row& row : versions)
        EXPECT_EQ(compare_versions(row.a, row.b), row.result) << row.a << " vs " << row.b;
    // Tags compare by the version after their prefix, so "fl1r-v0.9.0" counts as 0.9.0 and sorts
    // below v1.0.0.
    const Row tags[] = {
        {"jf-v1.10.0", "jf-v1.9.0", 1},
        {"v2.0.0", "jf-v1.0.0", 1},
        {"v1.2", "v1.2.0", 0},
        {"fl1r-v0.9.0", "v1.0.0", -1},
    };
    for (const Row& row : tags)
        EXPECT_EQ(compare_tags(row.a, row.b), row.result) << row.a << " vs " << row.b;
}

TEST(Versions, release_tag_form)
{
    // Only a lowercase 'v' followed by exactly three dot-separated digit runs passes; leading
    // zeros are allowed.
    for (const char* tag : {"v1.2.3", "v01.2.30", "v10.20.30"})
        EXPECT_TRUE(is_release_tag(tag)) << tag;
    for (const char* tag :
         {"v1.2", "v1.2.3.4", "v1.2.3-rc1", "V1.2.3", "v.1.2.3", "v1.2.3.", "v1.2.3..4", "1.2.3", "", "v1.2.x"})
        EXPECT_FALSE(is_release_tag(tag)) << tag;
}

TEST(Versions, shown_version_and_tag_version)
{
    struct Row {
        const char* text;
        const char* shown;
        const char* version;
    };
    // version_text drops a leading 'v' only when a digit follows it, and shows prefixed tags
    // whole. tag_version takes the text after a "-v" that a digit follows ("a-vb-v2" gives "2")
    // and otherwise returns the text unchanged.
    const Row rows[] = {
        {"v2.4.1", "2.4.1", "2.4.1"},
        {"2.4.1", "2.4.1", "2.4.1"},
        {"v", "v", "v"},
        {"version", "version", "version"},
        {"jf-v1.2.3", "jf-v1.2.3", "1.2.3"},
        {"fl1r-v0.9.0", "fl1r-v0.9.0", "0.9.0"},
        {"a-vb-v2", "a-vb-v2", "2"},
        {"-v1", "-v1", "1"},
        {"vx", "vx", "vx"},
        {"x-v", "x-v", "x-v"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(version_text(row.text), row.shown) << row.text;
        EXPECT_EQ(tag_version(row.text), row.version) << row.text;
    }
}
