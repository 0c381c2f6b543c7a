/*
 * Tests judge_windows, which merges the launcher's release-list answers and gives a state, a text,
 * notes and a chosen release. The state says whether a newer Windows Setup is offered, the running
 * version is the newest, or the check failed. The last test calls merge_answers, which gathers the
 * readable lists, their releases with per-release marks, and the first failure.
 */
#include <gtest/gtest.h>

#include "net/launcher_verdict.h"
#include "net/merged_releases.h"
#include "support/release_lists.h"

using namespace upgrades::update;
using fl3test::ListedAsset;
using fl3test::ListedRelease;
using fl3test::release_list_json;

namespace {

ListedAsset setup(const std::string& version, const std::string& host = "a.example.org")
{
    return {"Ironmark-Launcher-Setup-" + version + ".exe", "https://" + host + "/setup-" + version, 100};
}

// An answer from one home: the list as text, no error, its first-home mark and whether unsigned
// sums are accepted.
Answer answered(const std::vector<ListedRelease>& releases, bool first, bool unsigned_ok = false)
{
    return {release_list_json(releases), "", first, unsigned_ok};
}

Answer failed(const std::string& error) { return {"", error, false, false}; }

} // namespace

TEST(LauncherVerdict, failures_and_their_texts)
{
    struct Row {
        const char* label;
        std::vector<Answer> answers;
        std::string text;
    };
    // A later readable answer outweighs an earlier timeout, and an unreadable list is reported
    // ahead of a timeout after it. With only failures, the first one's reason is used, so an empty
    // first reason gives the plain text although the second failure had a reason.
    const Row rows[] = {
        {"no answers", {}, "Could not check for updates."},
        {"first timed out, second read",
         {failed("the server did not answer in time"), answered({{"v2.4.1", {setup("2.4.1")}}}, true)},
         "This is the newest Ferrolance 3 Vidarod (2.4.1)."},
        {"not JSON, then timeout",
         {{"<html>", "", true, false}, failed("the server did not answer in time")},
         "Could not check for updates: the releases list could not be read (not JSON at byte 0)."},
        {"empty reason first",
         {failed(""), failed("Failed to connect to a.example.org port 443")},
         "Could not check for updates. Is this computer online?"},
        {"reason",
         {failed("Could not resolve host: a.example.org")},
         "Could not check for updates: Could not resolve host: a.example.org. Is this computer online?"},
        {"empty array",
         {{"[]", "", true, false}},
         "Could not check for updates: no release of Ferrolance 3 Vidarod was found."},
    };
    for (const Row& row : rows) {
        Verdict verdict = judge_windows("v2.4.1", row.answers);
        EXPECT_EQ(verdict.text, row.text) << row.label;
        // Only failures are required to leave release and notes empty; the second row succeeds.
        if (verdict.state == Verdict::check_failed) {
            EXPECT_TRUE(verdict.release.tag.empty()) << row.label;
            EXPECT_TRUE(verdict.notes.empty()) << row.label;
        }
    }
}

TEST(LauncherVerdict, best_release_skips_drafts_prereleases_and_releases_without_a_setup)
{
    // The two flagged releases are skipped and v2.5.0 has no Setup. The rc tag is not taken
    // although 2.4.10 would rank above 2.4.9, so v2.4.9 is the best release.
    std::vector<ListedRelease> list = {
        {"v2.6.0", {setup("2.6.0")}, "", true},
        {"v2.5.1", {setup("2.5.1")}, "", false, true},
        {"v2.5.0", {{"Ironmark-Launcher-2.5.0-win64.zip", "https://a.example.org/zip", 1}}},
        {"v2.4.9", {setup("2.4.9")}, "nine"},
        {"v2.4.10-rc1", {setup("2.4.10")}},
        {"v2.4.1", {setup("2.4.1")}, "one"},
    };
    Verdict verdict = judge_windows("v2.4.1", {answered(list, true)});
    EXPECT_EQ(verdict.state, Verdict::update_offered);
    EXPECT_EQ(verdict.text, "Ferrolance 3 Vidarod 2.4.9 is out (this is 2.4.1).");
    EXPECT_EQ(verdict.release.tag, "v2.4.9");
    EXPECT_TRUE(verdict.release.from_first_home);
    // The notes are the usable releases, newest first: v2.4.9, then v2.4.1.
    ASSERT_EQ(verdict.notes.size(), 2u);
    EXPECT_EQ(verdict.notes[0].tag, "v2.4.9");
    EXPECT_EQ(verdict.notes[1].body, "one");

    EXPECT_EQ(judge_windows("v2.4.9", {answered(list, true)}).state, Verdict::newest);
    // An installed version above every usable release, such as one no longer listed, still counts
    // as newest; "dev" has no numbers and is offered v2.4.9.
    Verdict withdrawn = judge_windows("v2.5.3", {answered(list, true)});
    EXPECT_EQ(withdrawn.state, Verdict::newest);
    EXPECT_EQ(withdrawn.text, "This is the newest Ferrolance 3 Vidarod (2.5.3).");
    Verdict no_numbers = judge_windows("dev", {answered(list, true)});
    EXPECT_EQ(no_numbers.state, Verdict::update_offered);
    EXPECT_EQ(no_numbers.text, "Ferrolance 3 Vidarod 2.4.9 is out (this is dev).");
}

TEST(LauncherVerdict, release_gathered_across_homes)
{
    // The first home's copy lacks the Setup: the mirror's copy is chosen, the first home's files follow.
    std::vector<ListedRelease> first_home = {{"v2.5.0", {{"notes.txt", "https://a.example.org/n", 1}}}};
    std::vector<ListedRelease> mirror = {{"v2.5.0", {setup("2.5.0", "m.example.org")}}};
    // The first home's answer accepts unsigned sums and the mirror's does not. Each copy keeps its
    // own answer's flag: the chosen copy's in unsigned_sums_ok, the others' in
    // other_unsigned_sums_ok, parallel to other_assets.
    Verdict verdict = judge_windows("v2.4.1", {answered(first_home, true, true), answered(mirror, false, false)});
    ASSERT_EQ(verdict.state, Verdict::update_offered);
    EXPECT_FALSE(verdict.release.from_first_home);
    EXPECT_EQ(verdict.release.assets[0].url, "https://m.example.org/setup-2.5.0");
    EXPECT_FALSE(verdict.release.unsigned_sums_ok);
    ASSERT_EQ(verdict.release.other_assets.size(), 1u);
    EXPECT_EQ(verdict.release.other_assets[0][0].name, "notes.txt");
    EXPECT_EQ(verdict.release.other_unsigned_sums_ok, std::vector<bool>{true});

    // Both have the Setup: the first home's copy, the mirror's files beside it. The mirror is asked
    // first here, so the first home's copy is chosen by its mark, not its place.
    first_home = {{"v2.5.0", {setup("2.5.0")}}};
    verdict = judge_windows("v2.4.1", {answered(mirror, false, false), answered(first_home, true, true)});
    EXPECT_TRUE(verdict.release.from_first_home);
    EXPECT_TRUE(verdict.release.unsigned_sums_ok);
    ASSERT_EQ(verdict.release.other_assets.size(), 1u);
    EXPECT_EQ(verdict.release.other_assets[0][0].url, "https://m.example.org/setup-2.5.0");
    EXPECT_EQ(verdict.release.other_unsigned_sums_ok, std::vector<bool>{false});
}

TEST(LauncherVerdict, equal_versions_keep_the_first_and_gather_its_exact_tag)
{
    // 02.5.0 and 2.5.0 compare equal, so the first listed is kept; other_assets gathers only
    // copies under the exact tag v2.5.0, and there are none.
    std::vector<ListedRelease> list = {{"v2.5.0", {setup("2.5.0")}}, {"v02.5.0", {setup("02.5.0")}}};
    Verdict verdict = judge_windows("v2.4.1", {answered(list, true)});
    EXPECT_EQ(verdict.release.tag, "v2.5.0");
    EXPECT_TRUE(verdict.release.other_assets.empty());
}

TEST(MergedReleases, merging_keeps_the_first_failure)
{
    // A failure, an unreadable list marked first, and one readable list.
    std::vector<Answer> answers = {failed("one"), {"{", "", true, false}, answered({{"v1.0.0", {}}}, true, true)};
    MergedReleases merged = merge_answers(answers);
    EXPECT_EQ(merged.lists_read, 1);
    // failed points into the answers vector, so that vector must outlive merged.
    EXPECT_EQ(merged.failed, &answers[0]);
    EXPECT_EQ(merged.error, "");
    ASSERT_EQ(merged.releases.size(), 1u);
    EXPECT_TRUE(merged.releases[0].unsigned_sums_ok);
    // first holds one mark per merged release, in the same order as releases.
    EXPECT_EQ(merged.first, std::vector<bool>{true});
}
