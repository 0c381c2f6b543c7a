/*
 * Tests of StagedProgress, which follows a plan of download and setup steps and renders one line
 * of text, detail and bar fraction. Callers report bytes, stage texts, and finished or left-out
 * steps by step name along with the current time. line takes the time as well, so speed and
 * waiting come from those times alone.
 */
#include "screens/staged_progress.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using sdlfe::StagedProgress;
using sdlfe::StepPlan;

// Separator placed between the parts of a line's text.
const std::string dot = " \xC2\xB7 ";

// One byte-counted step, not a setup step; an expected size of 0 means the size is unknown.
StagedProgress one_download(std::uint64_t expected)
{
    return StagedProgress("Ferrolance 3", {StepPlan{"game:fl3", "the game", expected, false}});
}

// Default settings: speed over 5 s, "starting..." for 2 s after the first bytes, "waiting" after 10 s.
TEST(StagedProgress, byte_step_goes_from_starting_to_speed_and_time_left)
{
    StagedProgress meter = one_download(450000000);
    meter.set_bytes("game:fl3", 5200000, 100.0);
    sdlfe::ProgressLine line = meter.line(100.0);
    EXPECT_EQ(line.text, "Ferrolance 3: 5.2 of 450 MB" + dot + "starting...");
    EXPECT_EQ(line.detail, "the game (450 MB)");
    EXPECT_DOUBLE_EQ(line.fraction, 5.2 / 450);

    // starting... lasts 2 s from this first change, so 102 s still shows it and 103 s shows the
    // speed.
    meter.set_bytes("game:fl3", 6200000, 101.0); // first change of the bytes
    meter.set_bytes("game:fl3", 8200000, 102.0);
    EXPECT_EQ(meter.line(102.0).text, "Ferrolance 3: 8.2 of 450 MB" + dot + "starting...");
    meter.set_bytes("game:fl3", 9200000, 103.0);
    // 4,000,000 bytes over the 3 s kept: 1.3 MB/s, 440.8 MB left in about 331 s.
    EXPECT_EQ(meter.line(103.0).text, "Ferrolance 3: 9.2 of 450 MB" + dot + "1.3 MB/s" + dot + "about 6 min left");

    // Bytes that stop: the speed over the kept span falls to 0, then the server is waited for.
    meter.set_bytes("game:fl3", 9200000, 109.0);
    // At 109 s the 5 s speed span holds no growth, so starting... returns. At 113 s, 10 s after
    // the last growth, the line waits for the server.
    EXPECT_EQ(meter.line(109.0).text, "Ferrolance 3: 9.2 of 450 MB" + dot + "starting...");
    EXPECT_EQ(meter.line(113.0).text, "Ferrolance 3: 9.2 of 450 MB" + dot + "waiting for the server...");
}

TEST(StagedProgress, step_without_size_counts_only_when_finished)
{
    // With no expected size, the text shows the bytes alone and the bar stays at 0 until
    // finish_step sets it to 1. 10 s without growth still turns to waiting.
    StagedProgress meter = one_download(0);
    meter.set_bytes("game:fl3", 3000000, 10.0);
    sdlfe::ProgressLine line = meter.line(10.0);
    EXPECT_EQ(line.text, "Ferrolance 3: 3.0 MB");
    EXPECT_EQ(line.detail, "the game");
    EXPECT_EQ(line.fraction, 0);
    EXPECT_EQ(meter.line(20.0).text, "Ferrolance 3: 3.0 MB" + dot + "waiting for the server...");
    meter.finish_step("game:fl3");
    EXPECT_EQ(meter.line(20.0).fraction, 1);
}

TEST(StagedProgress, setup_step_takes_its_share_of_the_bar)
{
    StagedProgress meter("Ferrolance 3",
                         {{"original:fl3", "the game files", 1000, false}, {"setup:fl3", "setting up", 0, true}});
    meter.set_bytes("original:fl3", 500, 1.0);
    // Here the setup step gets 15% of the bar. 500 of 1000 bytes gives 0.5 × 0.85 = 0.425, and
    // stage 0.5 gives 0.85 + 0.5 × 0.15 = 0.925. A NaN fraction counts the setup as 0, giving
    // 0.85, and an empty stage text shows the step's detail instead.
    EXPECT_DOUBLE_EQ(meter.line(1.0).fraction, 0.425);
    meter.set_stage("setup:fl3", "Unpacking", 0.5, 2.0);
    sdlfe::ProgressLine line = meter.line(2.0);
    EXPECT_DOUBLE_EQ(line.fraction, 0.925); // the download counts as finished once setting up began
    EXPECT_EQ(line.text, "Ferrolance 3: Unpacking");
    EXPECT_EQ(line.detail, "setting up");
    meter.set_stage("setup:fl3", "", std::nan(""), 3.0);
    EXPECT_DOUBLE_EQ(meter.line(3.0).fraction, 0.85);
    EXPECT_EQ(meter.line(3.0).text, "Ferrolance 3: setting up");
}

TEST(StagedProgress, stage_on_a_byte_step_completes_its_download)
{
    StagedProgress meter = one_download(450000000);
    meter.set_bytes("game:fl3", 1000, 1.0);
    meter.set_stage("game:fl3", "Checking the download", 0, 2.0);
    // A stage on a byte step counts its bytes as the full expected 450,000,000.
    EXPECT_EQ(meter.bytes_done(), 450000000u);
    EXPECT_EQ(meter.line(2.0).text, "Ferrolance 3: Checking the download");
}

TEST(StagedProgress, reporting_a_later_step_finishes_the_earlier_ones)
{
    StagedProgress meter("Updates",
                         {{"game:fl3", "Ferrolance 3", 100, false}, {"game:jf", "Jackal's Fen", 300, false}});
    meter.set_bytes("game:jf", 30, 1.0);
    // Reporting the second step finishes the first, so 100 + 30 = 130 of 400; 300 bytes show as
    // 0.0 MB.
    EXPECT_EQ(meter.bytes_done(), 130u);
    EXPECT_EQ(meter.bytes_total(), 400u);
    EXPECT_EQ(meter.line(1.0).detail, "Jackal's Fen (0.0 MB)");
    EXPECT_TRUE(meter.steps[0].finished);
}

TEST(StagedProgress, leaving_out_the_current_step_drops_its_bytes_and_shows_the_note)
{
    StagedProgress meter = one_download(1000);
    meter.set_bytes("game:fl3", 400, 1.0);
    // Leaving out a step removes it and its bytes, and its note replaces the detail. With nothing
    // left to download, the bar is full.
    meter.leave_out("game:fl3", "Ferrolance 3 is running");
    EXPECT_FALSE(meter.has_step("game:fl3"));
    EXPECT_EQ(meter.bytes_done(), 0u);
    EXPECT_EQ(meter.bytes_total(), 0u);
    sdlfe::ProgressLine line = meter.line(1.0);
    EXPECT_EQ(line.detail, "Ferrolance 3 is running");
    EXPECT_EQ(line.fraction, 1); // nothing is left to download
    EXPECT_EQ(line.text, "Ferrolance 3: 0.0 MB");

    // A left-out step and a name that is not planned ignore every later call.
    meter.set_bytes("game:fl3", 900, 2.0);
    meter.finish_step("game:fl3");
    meter.set_bytes("game:jf", 900, 2.0);
    EXPECT_EQ(meter.bytes_done(), 0u);
    EXPECT_EQ(meter.line(2.0).detail, "Ferrolance 3 is running");
}

TEST(StagedProgress, names_match_byte_for_byte_and_the_empty_name_finds_an_empty_step)
{
    // Names match exactly, so "A" is not "a", and the empty name is a real step. 10 bytes from the
    // finished "a" plus 5 gives 15.
    StagedProgress meter("T", {{"a", "first", 10, false}, {"", "unnamed", 20, false}});
    EXPECT_TRUE(meter.has_step(""));
    EXPECT_FALSE(meter.has_step("A"));
    meter.set_bytes("", 5, 1.0);
    EXPECT_EQ(meter.line(1.0).detail, "unnamed (0.0 MB)");
    EXPECT_EQ(meter.bytes_done(), 15u); // "a" came before and counts as finished
}

TEST(StagedProgress, empty_plan_is_complete)
{
    // An empty plan has nothing to download, so the bar is full and no detail shows.
    StagedProgress meter("The Ironmark launcher", {});
    sdlfe::ProgressLine line = meter.line(0);
    EXPECT_EQ(line.fraction, 1);
    EXPECT_EQ(line.text, "The Ironmark launcher: 0.0 MB");
    EXPECT_EQ(line.detail, "");
}

} // namespace
