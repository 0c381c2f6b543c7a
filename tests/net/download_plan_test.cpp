/*
 * Tests the retry policy as pure functions. decide_after_run maps how one curl run ended, and the
 * state of the current try, to a next step and a code; next_try builds the state for the following
 * try.
 */
#include <gtest/gtest.h>

#include "net/download_plan.h"

using namespace sdlfe;

TEST(DownloadPlan, decision_after_a_run)
{
    struct Row {
        const char* label;
        RunEnd end;
        TryState state;
        NextStep step;
        int code;
    };
    const std::uint64_t mb3 = 3145728;
    // Fields as used here: RunEnd is exit code, output, bytes on disk, expected size and file
    // address; TryState is try number, bytes before, resuming and restarted. A clean exit that
    // ends short is retried as 18, and is kept once the fifth try is reached or a resumed try gets
    // no further.
    const Row rows[] = {
        {"complete", {0, "", 100, 100, false}, {}, NextStep::finish, 0},
        {"unknown size", {0, "", 5, 0, false}, {}, NextStep::finish, 0},
        {"short is retried as 18", {0, "", 50, 100, false}, {}, NextStep::retry, 18},
        {"short on the last try is kept", {0, "", 50, 100, false}, {5, 40, true, false}, NextStep::finish, 18},
        {"short without progress is kept", {0, "", 50, 100, false}, {2, 50, true, false}, NextStep::finish, 18},
        {"no exit code", {-1, "", 0, 100, false}, {}, NextStep::fail, -1},
        {"file address never retried", {37, "", 0, 0, true}, {}, NextStep::fail, 37},
        {"short file address kept", {0, "", 5, 10, true}, {}, NextStep::finish, 0},
        {"receive error", {56, "", mb3, 0, false}, {}, NextStep::retry, 56},
        {"receive error again at the same byte", {56, "", mb3, 0, false}, {2, mb3, true, false}, NextStep::fail, 56},
        {"receive error with progress", {56, "", mb3 + 1, 0, false}, {2, mb3, true, false}, NextStep::retry, 56},
        {"fifth try", {7, "", 9, 0, false}, {5, 1, true, false}, NextStep::fail, 7},
        {"first try without bytes", {7, "", 0, 0, false}, {}, NextStep::retry, 7},
        {"404", {22, "The requested URL returned error: 404", 0, 0, false}, {}, NextStep::fail, 22},
        {"416 on resume",
         {22, "The requested URL returned error: 416", 10, 0, false},
         {2, 10, true, false},
         NextStep::restart,
         22},
        {"416 again after the restart", {22, "error: 416", 10, 0, false}, {3, 10, true, true}, NextStep::fail, 22},
        {"416 without resuming", {22, "error: 416", 0, 0, false}, {}, NextStep::fail, 22},
        {"range ignored on resume", {33, "", 10, 0, false}, {2, 10, true, false}, NextStep::restart, 33},
        {"too short an output for 416", {22, "41", 10, 0, false}, {2, 10, true, false}, NextStep::fail, 22},
    };
    // The rows also show that a failure with progress is retried up to try five. A 416 in the
    // output, or code 33 while resuming, brings one restart; a second 416 after that restart, or
    // one when not resuming, fails.
    for (const Row& row : rows) {
        Decision decision = decide_after_run(row.end, row.state);
        EXPECT_EQ(decision.step, row.step) << row.label;
        EXPECT_EQ(decision.code, row.code) << row.label;
    }
}

TEST(DownloadPlan, state_for_the_next_try)
{
    TryState first;
    // A retry counts up, resumes and records the bytes on disk. A restart counts up, stops
    // resuming, sets restarted and keeps the old bytes_before. With 0 bytes on disk there is
    // nothing to resume.
    TryState retry = next_try(first, NextStep::retry, 100);
    EXPECT_EQ(retry.try_number, 2);
    EXPECT_TRUE(retry.resuming);
    EXPECT_EQ(retry.bytes_before, 100u);
    TryState restart = next_try(retry, NextStep::restart, 100);
    EXPECT_EQ(restart.try_number, 3);
    EXPECT_FALSE(restart.resuming);
    EXPECT_TRUE(restart.restarted);
    EXPECT_EQ(restart.bytes_before, 100u) << "kept from before the restart";
    EXPECT_FALSE(next_try(first, NextStep::retry, 0).resuming);
}
