/*
 * Checks the plain text and number helpers behind download and install jobs against exact expected
 * values. These cover how a download plan is described and its total size, how game titles are
 * joined, the progress wording of an update-all for each phase, how failure reasons and dependency
 * reasons are trimmed, and the dialog that asks about required games. The last check covers how
 * the update wait setting is parsed. Each case passes fixed inputs straight to one helper, so no
 * launcher or files are involved.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "operations/download_plans.h"
#include "operations/install_job.h"
#include "operations/needs_text.h"
#include "operations/update_all_texts.h"

using namespace sdlfe;

TEST(DownloadPlans, plan_text_names_each_step_with_its_size_when_known)
{
    const std::vector<StepPlan> plan{{"game:fl1", "the game", 12'300'000, false},
                                     {"original:fl1", "the original files", 2'500'000, false},
                                     {"setup:fl1", "setting up", 0, true}};
    // Each step is named by its id, not its label. 12,300,000 bytes shows as "12 MB", 2,500,000 as
    // "2.5 MB", and the step with size 0 shows no size.
    EXPECT_EQ(plan_text(plan), "game:fl1 12 MB, original:fl1 2.5 MB, setup:fl1");
    EXPECT_EQ(plan_text({}), "");
    // The total is 12,300,000 + 2,500,000 = 14,800,000. The zero-size step adds nothing.
    EXPECT_EQ(make_staged_progress("Ferrolance 1 Remake", plan)->bytes_total(), 14'800'000u);
}

TEST(DownloadPlans, join_game_titles_puts_and_before_the_last)
{
    // Titles are looked up by game index. Two titles are joined with "and", and longer lists use
    // commas with "and" before the last.
    EXPECT_EQ(join_game_titles({0}), "Ferrolance 3");
    EXPECT_EQ(join_game_titles({0, 1}), "Ferrolance 3 and Jackal's Fen");
    EXPECT_EQ(join_game_titles({0, 1, 4}), "Ferrolance 3, Jackal's Fen and Kindling Vidarod");
    EXPECT_EQ(join_game_titles({}), "");
}

TEST(UpdateAllTexts, at_work_text_by_phase)
{
    struct Row {
        const char* label;
        bool job;
        int phase;
        std::uint64_t received, size;
        const char* text;
    };
    // Until a job exists the text is "starting" whatever the phase. In phase 1 the percent is
    // received*100/size rounded down and capped at 99, so 1999/2000 gives 99, and 100/100 and
    // 150/100 also give 99. A size of 0 gives "downloading" with no percent.
    const Row rows[] = {
        {"no job yet", false, 1, 50, 100, "starting"},
        {"starting", true, 0, 0, 100, "starting"},
        {"half", true, 1, 50, 100, "downloading 50%"},
        {"whole percent, rounded down", true, 1, 1999, 2000, "downloading 99%"},
        {"all bytes in: never 100", true, 1, 100, 100, "downloading 99%"},
        {"more bytes than announced", true, 1, 150, 100, "downloading 99%"},
        {"size unknown", true, 1, 50, 0, "downloading"},
        {"checking", true, 2, 100, 100, "checking and installing"},
        {"setting up", true, 3, 100, 100, "setting up"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(at_work_text(row.job, row.phase, row.received, row.size), row.text) << row.label;
}

TEST(UpdateAllTexts, failure_reason_drops_the_end_and_lowers_the_first_letter)
{
    // Trailing spaces and periods are stripped repeatedly, so ". . ." vanishes entirely and " . "
    // becomes empty. Only the first letter is lowered.
    EXPECT_EQ(failure_reason("Nothing was installed: the server hung up. "),
              "nothing was installed: the server hung up");
    EXPECT_EQ(failure_reason("It did. . ."), "it did");
    EXPECT_EQ(failure_reason(" . "), "");
    EXPECT_EQ(failure_reason("Ärger."), "Ärger"); // only ASCII letters change
}

TEST(NeedsText, the_question_counts_the_games_and_names_those_that_cannot_come)
{
    struct Row {
        const char* label;
        std::vector<int> queue;
        std::vector<int> unavailable;
        bool get;
        const char* text;
    };
    // The install count includes the game itself: one needed game gives "both", two give "all
    // three", and three give "all 4". With get set, the wording becomes "it" or "them". Games that
    // cannot be downloaded are named along with the reason in parentheses. If none can be offered,
    // the question becomes whether to install alone, or, with get set, there is no question at
    // all.
    const Row rows[] = {
        {"two offered",
         {0, 1},
         {},
         false,
         "Ferrolance 1 Remake needs Ferrolance 3 and Jackal's Fen. Install all three? Up to 1.5 MB."},
        {"one offered", {0}, {}, false, "Ferrolance 1 Remake needs Ferrolance 3. Install both? Up to 1.5 MB."},
        {"three offered",
         {0, 1, 4},
         {},
         false,
         "Ferrolance 1 Remake needs Ferrolance 3, Jackal's Fen and Kindling Vidarod. Install all 4? Up to 1.5 MB."},
        {"from GAME FILES, one", {0}, {}, true, "Ferrolance 1 Remake needs Ferrolance 3. Install it? Up to 1.5 MB."},
        {"from GAME FILES, two",
         {0, 1},
         {},
         true,
         "Ferrolance 1 Remake needs Ferrolance 3 and Jackal's Fen. Install them? Up to 1.5 MB."},
        {"one offered, one not",
         {0},
         {1},
         false,
         "Ferrolance 1 Remake needs Ferrolance 3. Install both? Up to 1.5 MB. It also needs Jackal's Fen, which "
         "can't be downloaded right now (check the internet connection)."},
        {"none offered",
         {},
         {0, 1},
         false,
         "Ferrolance 1 Remake needs Ferrolance 3 and Jackal's Fen, which can't be downloaded right now (check the "
         "internet connection). Install Ferrolance 1 Remake on its own?"},
        {"none offered, from GAME FILES",
         {},
         {0},
         true,
         "Ferrolance 1 Remake needs Ferrolance 3, which can't be downloaded right now (check the internet "
         "connection)."},
    };
    for (const Row& row : rows) {
        // The size 1,500,000 appears in the text as "Up to 1.5 MB".
        NeedsQuestion question{"Ferrolance 1 Remake",           row.queue, row.unavailable,
                               "check the internet connection", row.get,   1'500'000};
        EXPECT_EQ(needs_dialog_text(question), row.text) << row.label;
    }
}

TEST(NeedsText, needs_reason_keeps_the_first_line)
{
    // Only the part before the first newline is kept, its trailing colon is dropped, and its first
    // letter is lowered.
    EXPECT_EQ(needs_reason("Can't reach the server:\nthe gear can install from a file"), "can't reach the server");
    EXPECT_EQ(needs_reason("No download for this computer yet"), "no download for this computer yet");
    EXPECT_EQ(needs_reason(""), "");
}

TEST(InstallJob, update_wait_takes_1_to_599_seconds_else_600)
{
    // Only values from 1 to 599 are taken, read from their leading digits, so "30s" gives 30.
    // Unset, empty, 0, negative, 600 and non-numeric values all fall back to 600.
    const std::pair<std::optional<std::string>, int> rows[] = {
        {std::nullopt, 600}, {"", 600}, {"0", 600},   {"-5", 600}, {"600", 600},
        {"word", 600},       {"1", 1},  {"599", 599}, {"30s", 30},
    };
    for (const auto& [value, seconds] : rows)
        EXPECT_EQ(update_wait_seconds(value), seconds) << value.value_or("(unset)");
}
