/*
 * Checks judge_game, which merges the release-list answers from a game's homes. It decides whether
 * a release of that game for the given platform is offered, already installed or absent, and gives
 * a text, release notes and the chosen release. Answers are built from listed releases by the
 * support code; each carries its text, an error, the first-home mark and whether unsigned sums are
 * accepted. The remaining tests cover the helpers around the verdict. asset_names and expand_name
 * fill a game's file templates, and game_asset and checked_asset pick the file from a release.
 * original_sources and size_text are checked on their own.
 */
#include <gtest/gtest.h>

#include "catalog/game_releases.h"
#include "support/release_lists.h"

using namespace upgrades::update;
using fl3test::ListedAsset;
using fl3test::ListedRelease;
using fl3test::release_list_json;

namespace {

// The central game's Windows files in the built-in catalog: the current name and the older one.
ListedAsset current_zip(const std::string& version, const std::string& host = "a.example.org")
{
    return {"Ferro3-v" + version + "-win64.zip", "https://" + host + "/ferro3-" + version, 10};
}

ListedAsset older_zip(const std::string& tag)
{
    return {"FL3-alone-" + tag + "-win64.zip", "https://a.example.org/alone-" + tag, 10};
}

// An answer holding the list as text, with no error, the given first-home mark and unsigned sums
// not accepted.
Answer answered(const std::vector<ListedRelease>& releases, bool first = true)
{
    return {release_list_json(releases), "", first, false};
}

} // namespace

TEST(GameVerdict, failures_and_empty_lists)
{
    struct Row {
        const char* label;
        std::vector<Answer> answers;
        std::int32_t verdict;
        std::string text;
    };
    // An unreadable list is reported ahead of the timeout after it. Empty text with no error gives
    // the plain 'could not reach' text. A release of another game, with its own tag prefix and
    // file name, counts as no release. Every failure row leaves notes and the release tag empty.
    const Row rows[] = {
        {"no answers", {}, GameCheck::check_failed, "Could not check for Ferrolance 3."},
        {"not JSON, then timeout",
         {{"<html>", "", true, false}, {"", "the server did not answer in time", false, false}},
         GameCheck::check_failed,
         "The releases list for Ferrolance 3 could not be read (not JSON at byte 0)."},
        {"no reason",
         {{"", "", true, false}},
         GameCheck::check_failed,
         "Could not reach the releases of Ferrolance 3."},
        {"reason",
         {{"", "Could not resolve host: a.example.org", true, false}},
         GameCheck::check_failed,
         "Could not reach the releases of Ferrolance 3: Could not resolve host: a.example.org."},
        {"empty array",
         {{"[]", "", true, false}},
         GameCheck::no_release,
         "No release of Ferrolance 3 for this computer yet."},
        {"other games only",
         {answered({{"jf-v1.3.0", {{"Ferro3-JF-v1.3.0-win64.zip", "https://a.example.org/jf", 1}}}})},
         GameCheck::no_release,
         "No release of Ferrolance 3 for this computer yet."},
    };
    for (const Row& row : rows) {
        GameCheck check = judge_game(Game::fl3, "1.0.0", row.answers, Platform::windows);
        EXPECT_EQ(check.verdict, row.verdict) << row.label;
        EXPECT_EQ(check.text, row.text) << row.label;
        EXPECT_TRUE(check.notes.empty()) << row.label;
        EXPECT_TRUE(check.release.tag.empty()) << row.label;
    }
}

TEST(GameVerdict, best_release_and_the_installed_version)
{
    // v1.11.0 has only a Mac file, v1.10.0 only the older Windows name, v1.12.0 is flagged and so
    // skipped, and jf-v9.0.0 belongs to another game despite its file name. The chosen release is
    // therefore v1.10.0; versions compare as numbers, so 1.10 ranks above 1.2.
    std::vector<ListedRelease> list = {
        {"v1.11.0", {{"Ferro3-v1.11.0-mac.dmg", "https://a.example.org/mac", 1}}, "no Windows file"},
        {"v1.10.0", {older_zip("v1.10.0")}, "ten"},
        {"v1.2.0", {current_zip("1.2.0")}, "two"},
        {"v1.12.0", {current_zip("1.12.0")}, "", true},
        {"jf-v9.0.0", {current_zip("9.0.0")}},
    };
    struct Row {
        const char* installed;
        std::int32_t verdict;
        std::string text;
    };
    // The installed text is shown as given, without a leading v. "1.10" equals 1.10.0, a higher
    // installed version still counts as newest, and an empty one turns the offer into 'can be
    // installed'.
    const Row rows[] = {
        {"1.2.0", GameCheck::offered, "Ferrolance 3 1.10.0 is out (installed: 1.2.0)."},
        {"v1.10.0", GameCheck::newest, "Ferrolance 3 1.10.0 is the newest."},
        {"1.10", GameCheck::newest, "Ferrolance 3 1.10 is the newest."},
        {"v1.20.0", GameCheck::newest, "Ferrolance 3 1.20.0 is the newest."},
        {"", GameCheck::offered, "Ferrolance 3 1.10.0 can be installed."},
    };
    for (const Row& row : rows) {
        GameCheck check = judge_game(Game::fl3, row.installed, {answered(list)}, Platform::windows);
        EXPECT_EQ(check.verdict, row.verdict) << row.installed;
        EXPECT_EQ(check.text, row.text) << row.installed;
        EXPECT_EQ(check.release.tag, "v1.10.0") << row.installed;
        // The three notes are v1.11.0, v1.10.0 and v1.2.0: the Mac-only release is among them
        // although it cannot be chosen.
        ASSERT_EQ(check.notes.size(), 3u) << "every usable release of the game, newest first";
        EXPECT_EQ(check.notes[0].tag, "v1.11.0");
        ASSERT_NE(checked_asset(check), nullptr);
        // The checked file is the release's only Windows file, under the older name.
        EXPECT_EQ(checked_asset(check)->name, "FL3-alone-v1.10.0-win64.zip");
    }
}

TEST(GameVerdict, mirror_copy_when_the_first_home_lacks_the_file)
{
    std::vector<ListedRelease> first = {{"v2.0.0", {{"notes.txt", "https://a.example.org/n", 1}}}};
    std::vector<ListedRelease> mirror = {{"v2.0.0", {current_zip("2.0.0", "m.example.org")}}};
    // The first home's copy has no game file, so the mirror's copy is chosen and the first home's
    // file list goes to other_assets.
    GameCheck check = judge_game(Game::fl3, "", {answered(first, true), answered(mirror, false)}, Platform::windows);
    ASSERT_EQ(check.verdict, GameCheck::offered);
    EXPECT_FALSE(check.release.from_first_home);
    EXPECT_EQ(check.release.assets[0].url, "https://m.example.org/ferro3-2.0.0");
    ASSERT_EQ(check.release.other_assets.size(), 1u);
}

TEST(GameVerdict, file_names_of_a_game)
{
    const CatalogGame& fl3 = catalog_game(Game::fl3);
    // Names come current first, then older; a game without a current name gets a single name.
    EXPECT_EQ(asset_names(fl3, "v2.1.0", Platform::windows),
              (std::vector<std::string>{"Ferro3-v2.1.0-win64.zip", "FL3-alone-v2.1.0-win64.zip"}));
    EXPECT_EQ(asset_names(catalog_game(Game::ewk), "ewk-v1.0.0", Platform::windows),
              std::vector<std::string>{"EWK-Vidarod-ewk-v1.0.0-win64.zip"})
        << "no current name";
    // When both templates expand to the same name, the duplicate is dropped.
    CatalogGame same = fl3;
    same.files[0] = "FL3-alone-{tag}-win64.zip";
    EXPECT_EQ(asset_names(same, "v2.1.0", Platform::windows), std::vector<std::string>{"FL3-alone-v2.1.0-win64.zip"});

    // {version} is the tag with the prefix removed, here 1.3.0. A tag without that prefix is used
    // whole, and text inserted for {tag} is not expanded again.
    EXPECT_EQ(expand_name("a-{version}-{tag}-{version}", "jf-v1.3.0", "jf-v"), "a-1.3.0-jf-v1.3.0-1.3.0");
    EXPECT_EQ(expand_name("{version}", "v2.1.0", "jf-v"), "v2.1.0");
    EXPECT_EQ(expand_name("{tag}{tag}", "{tag}", ""), "{tag}{tag}") << "scanning goes on after the inserted text";

    Release release;
    release.tag = "v2.1.0";
    // Of the two current-name entries, the one with an address and size 3 is returned, ahead of
    // the older name listed first; for Linux nothing matches, so null comes back.
    release.assets = {{"FL3-alone-v2.1.0-win64.zip", "https://a.example.org/old", 1},
                      {"Ferro3-v2.1.0-win64.zip", "", 2},
                      {"Ferro3-v2.1.0-win64.zip", "https://a.example.org/new", 3}};
    ASSERT_NE(game_asset(Game::fl3, release, Platform::windows), nullptr);
    EXPECT_EQ(game_asset(Game::fl3, release, Platform::windows)->size, 3u) << "the current name first";
    EXPECT_EQ(game_asset(Game::fl3, release, Platform::linux), nullptr);
}

TEST(GameVerdict, further_games_have_no_checked_file)
{
    Game ewh;
    // find_game looks a game up by its text id. ewh has no checked file, so checked_asset is null
    // even for an offered release.
    ASSERT_TRUE(find_game("ewh", &ewh));
    std::vector<ListedRelease> list = {
        {"ewh-v1.0.0", {{"EWH-Vidarod-ewh-v1.0.0-win64.zip", "https://a.example.org/e", 1}}}};
    GameCheck check = judge_game(ewh, "", {answered(list)}, Platform::windows);
    ASSERT_EQ(check.verdict, GameCheck::offered);
    EXPECT_EQ(checked_asset(check), nullptr);
}

TEST(GameVerdict, index_outside_the_table_ends_the_program)
{
    // An index at or past the count shown in the message ends the process, so 7 dies as well as
    // 10; EXPECT_DEATH matches a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(judge_game(as_game(10), "", {}, Platform::windows), "games catalog: no game 10 this run \\(7\\)");
    Release release;
    EXPECT_DEATH(game_asset(as_game(7), release, Platform::windows), "games catalog: no game 7 this run \\(7\\)");
}

TEST(GameVerdict, original_sources_and_size_text)
{
    CatalogGame game;
    // The first compact source carries a version, 1.7.0, in its last field; the other two sources
    // have none.
    game.original = {{"https://o.example.org/a", "", "a", "", 1, ""}};
    game.compact = {{"https://c.example.org/b", "", "b", "", 2, "1.7.0"},
                    {"https://c.example.org/c", "", "c", "", 3, ""}};
    struct Row {
        const char* version;
        std::size_t count;
    };
    // That source is counted only when the installed version, with or without v, is 1.7.0 or
    // above. 1.8.0 and v1.7.0 give all three sources, while lower or unreadable versions give two.
    const Row rows[] = {{"1.8.0", 3}, {"v1.7.0", 3}, {"1.6.0", 2}, {"", 2}, {"dev", 2}, {"1", 2}, {"v1.", 2}};
    for (const Row& row : rows)
        EXPECT_EQ(original_sources(game, row.version).size(), row.count) << row.version;

    // Sizes round to the nearest 1048576 bytes, with halves going up. 524288 is exactly half and
    // shows as 1 MB, and 1572864 is 1.5 and shows as 2. Anything below half shows as 'under 1 MB'.
    EXPECT_EQ(size_text(0), "under 1 MB");
    EXPECT_EQ(size_text(524287), "under 1 MB");
    EXPECT_EQ(size_text(524288), "1 MB");
    EXPECT_EQ(size_text(1572863), "1 MB");
    EXPECT_EQ(size_text(1572864), "2 MB");
    // UINT64_MAX divided by 1048576 and rounded up is 2^44 = 17592186044416; a wrap-around in the
    // halfway addition would spoil it.
    EXPECT_EQ(size_text(UINT64_MAX), "17592186044416 MB") << "no wrap-around for a hostile size";
}
