#include <gtest/gtest.h>

#include "net/release.h"
#include "net/sums.h"

using namespace upgrades::update;

TEST(ReleaseFiles, launcher_file_for_each_platform)
{
    Release release;
    release.assets = {
        {"FL3-Vidarod-Setup-2.4.1.exe", "https://h.example.org/old.exe", 1},
        {"Ironmark-Launcher-Setup-2.4.1.exe", "", 2},           // no address: passed over
        {"Ironmark-Launcher-Setup-2.4.1.exe", "https://h.example.org/new.exe", 3},
        {"Ironmark-Launcher-mac.dmg", "https://h.example.org/mac", 4}, // stem and suffix overlap
        {"FL3-Vidarod-2.4.1-win64.zip", "https://h.example.org/zip", 5},
    };
    ASSERT_NE(release.asset_for(Platform::windows), nullptr);
    EXPECT_EQ(release.asset_for(Platform::windows)->size, 3u);
    ASSERT_NE(release.asset_for(Platform::mac), nullptr);
    EXPECT_EQ(release.asset_for(Platform::mac)->size, 4u);
    EXPECT_EQ(release.asset_for(Platform::linux), nullptr);
    EXPECT_EQ(release.asset_for(static_cast<Platform>(7)), nullptr);
    ASSERT_NE(release.portable_asset(), nullptr);
    EXPECT_EQ(release.portable_asset()->size, 5u);

    release.assets.erase(release.assets.begin() + 2);
    ASSERT_NE(release.asset_for(Platform::windows), nullptr);
    EXPECT_EQ(release.asset_for(Platform::windows)->size, 1u) << "the older stem when the current has no address";

    EXPECT_STREQ(platform_file_text(Platform::windows), "the Windows Setup");
    EXPECT_STREQ(platform_file_text(Platform::mac), "the Mac app (.dmg)");
    EXPECT_STREQ(platform_file_text(Platform::linux), "the Linux AppImage");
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
