/*
 * Tests three readers. Release::asset_for picks a platform's installer from a release's assets,
 * and portable_asset picks the zip. sums_digest pulls one file's digest out of a SHA256SUMS text.
 * read_releases turns a JSON array of releases into Release values, with error messages that carry
 * byte offsets. The size field of each hand-made asset is used only as a marker, so a check can
 * tell which entry was chosen.
 */
#include <gtest/gtest.h>

#include "net/release.h"
#include "net/release_list.h"
#include "net/sums.h"

using namespace upgrades::update;

TEST(ReleaseFiles, launcher_file_for_each_platform)
{
    Release release;
    // The entry with the current name stem and a url wins over the older FL3-Vidarod setup. The
    // current-stem entry with no url is passed over even though it comes first.
    release.assets = {
        {"FL3-Vidarod-Setup-2.4.1.exe", "https://h.example.org/old.exe", 1},
        {"Ironmark-Launcher-Setup-2.4.1.exe", "", 2}, // no address: passed over
        {"Ironmark-Launcher-Setup-2.4.1.exe", "https://h.example.org/new.exe", 3},
        {"Ironmark-Launcher-mac.dmg", "https://h.example.org/mac", 4}, // stem and suffix overlap
        {"FL3-Vidarod-2.4.1-win64.zip", "https://h.example.org/zip", 5},
    };
    ASSERT_NE(release.asset_for(Platform::windows), nullptr);
    EXPECT_EQ(release.asset_for(Platform::windows)->size, 3u);
    ASSERT_NE(release.asset_for(Platform::mac), nullptr);
    EXPECT_EQ(release.asset_for(Platform::mac)->size, 4u);
    // Neither a platform with no matching asset nor an out-of-range enum value finds anything;
    // both give nullptr.
    EXPECT_EQ(release.asset_for(Platform::linux), nullptr);
    EXPECT_EQ(release.asset_for(static_cast<Platform>(7)), nullptr);
    ASSERT_NE(release.portable_asset(), nullptr);
    EXPECT_EQ(release.portable_asset()->size, 5u);

    // Removing the entry at index 2 leaves only the url-less current-stem setup, so Windows falls
    // back to the older stem's entry, marked with size 1.
    release.assets.erase(release.assets.begin() + 2);
    ASSERT_NE(release.asset_for(Platform::windows), nullptr);
    EXPECT_EQ(release.asset_for(Platform::windows)->size, 1u) << "the older stem when the current has no address";

    EXPECT_STREQ(platform_file_text(Platform::windows), "the Windows Setup");
    EXPECT_STREQ(platform_file_text(Platform::mac), "the Mac app (.dmg)");
    EXPECT_STREQ(platform_file_text(Platform::linux), "the Linux AppImage");
    // The out-of-range value 9 gets the Linux text.
    EXPECT_STREQ(platform_file_text(static_cast<Platform>(9)), "the Linux AppImage");
}

TEST(ReleaseFiles, digest_from_sha256sums)
{
    const std::string upper(64, 'A');
    const std::string lower(64, 'a');
    const std::string b(64, 'b');
    struct Row {
        const char* label;
        std::string sums;
        std::string digest;
    };
    // A valid line is 64 hex digits, then two spaces, one space, or a space and '*', then the
    // exact name up to the line end. Upper-case digits come back lower-cased, and the first
    // matching line wins. A tab separator, a folder prefix, a name in another case, a wrong digit
    // count and empty input all give "".
    const Row rows[] = {
        {"upper case, CR LF", upper + "  a.zip\r\n", lower},
        {"binary marker", b + " *a.zip\n", b},
        {"single space, no final line feed", b + " a.zip", b},
        {"first line wins", b + "  a.zip\n" + lower + "  a.zip\n", b},
        {"tab after digits", b + "\ta.zip\n", ""},
        {"other folder", b + "  dir/a.zip\n", ""},
        {"case of the name counts", b + "  A.zip\n", ""},
        {"65 characters", b + " ", ""},
        {"not hexadecimal", std::string(63, 'b') + "g  a.zip\n", ""},
        {"63 digits", std::string(63, 'b') + "  a.zip\n", ""},
        {"empty", "", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sums_digest(row.sums, "a.zip"), row.digest) << row.label;
}

TEST(ReleaseList, reads_what_it_can_and_refuses_what_is_not_a_list)
{
    struct Row {
        const char* label;
        std::string text;
        bool ok;
        std::string error;
        std::size_t count;
    };
    // A failure reports the byte where reading stopped; for "[] x", byte 3 is the x. Elements that
    // are not objects, or whose first tag_name is not a non-empty string, are skipped without
    // error. When tag_name appears twice, the first one decides. Nesting beyond a fixed depth is
    // refused.
    const Row rows[] = {
        {"empty array", "[]", true, "", 0},
        {"object", "{}", false, "not a list of releases", 0},
        {"number", "12", false, "not a list of releases", 0},
        {"text after", "[] x", false, "text after the value at byte 3", 0},
        {"not JSON", "<html>", false, "not JSON at byte 0", 0},
        {"empty text", "", false, "ends early at byte 0", 0},
        {"cut short", "[{\"tag_name\": \"v1", false, "a string not closed at byte 17", 0},
        {"mixed elements", "[1, \"s\", {\"tag_name\": \"v1.0.0\"}]", true, "", 1},
        {"tag is a number", "[{\"tag_name\": 1}]", true, "", 0},
        {"first member decides", "[{\"tag_name\": \"v1.0.0\", \"tag_name\": 2}]", true, "", 1},
        {"first member decides, dropped", "[{\"tag_name\": 2, \"tag_name\": \"v1.0.0\"}]", true, "", 0},
        {"empty tag", "[{\"tag_name\": \"\"}]", true, "", 0},
        {"deeply nested", std::string(100, '[') + std::string(100, ']'), false, "nested too deep at byte 65", 0},
    };
    for (const Row& row : rows) {
        // Each row starts with three default entries, so a count of 0 on failure shows
        // read_releases empties the output even when it refuses the text.
        std::vector<Release> releases(3);
        std::string error;
        EXPECT_EQ(read_releases(row.text, &releases, &error), row.ok) << row.label;
        EXPECT_EQ(error, row.error) << row.label;
        EXPECT_EQ(releases.size(), row.count) << row.label;
    }
}

TEST(ReleaseList, member_types_and_sizes)
{
    // "draft": "yes" reads as false, and the number 7 in assets is skipped. An asset whose name is
    // 5 is kept with an empty name. Sizes are read as follows: 12.7 gives 12, the string "12"
    // gives 0, and 1.5e3 gives 1. The values -1, 99999999999999999999999 and 18446744073709551615
    // each give UINT64_MAX.
    const std::string text = R"([{"tag_name": "v2.4.1", "body": "notes", "draft": "yes", "prerelease": true,
        "assets": [7, {"name": "a.zip", "browser_download_url": "https://h.example.org/a.zip", "size": 12.7},
                   {"name": "b.zip", "size": "12"},
                   {"name": "c.zip", "size": 1.5e3},
                   {"name": "d.zip", "size": -1},
                   {"name": "e.zip", "size": 99999999999999999999999},
                   {"name": 5, "browser_download_url": ["x"], "size": 18446744073709551615}]},
        {"tag_name": "v2.4.0", "draft": true, "assets": {"name": "x"}}])";
    std::vector<Release> releases;
    std::string error;
    ASSERT_TRUE(read_releases(text, &releases, &error)) << error;
    ASSERT_EQ(releases.size(), 2u);
    const Release& r = releases[0];
    EXPECT_EQ(r.tag, "v2.4.1");
    EXPECT_EQ(r.body, "notes");
    EXPECT_FALSE(r.draft);
    EXPECT_TRUE(r.prerelease);
    ASSERT_EQ(r.assets.size(), 6u);
    EXPECT_EQ(r.assets[0].url, "https://h.example.org/a.zip");
    EXPECT_EQ(r.assets[0].size, 12u);
    EXPECT_EQ(r.assets[1].size, 0u);
    EXPECT_EQ(r.assets[1].url, "");
    EXPECT_EQ(r.assets[2].size, 1u);
    EXPECT_EQ(r.assets[3].size, UINT64_MAX);
    EXPECT_EQ(r.assets[4].size, UINT64_MAX);
    EXPECT_EQ(r.assets[5].name, "");
    EXPECT_EQ(r.assets[5].size, UINT64_MAX);
    // Neither flag is set from the JSON, so both keep their default false.
    EXPECT_FALSE(r.unsigned_sums_ok);
    EXPECT_FALSE(r.from_first_home);
    EXPECT_TRUE(releases[1].draft);
    // An assets member that is an object rather than an array leaves the asset list empty.
    EXPECT_TRUE(releases[1].assets.empty());
}
