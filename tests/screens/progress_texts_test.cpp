/*
 * Table tests for the text helpers of a progress line: sizes in decimal megabytes, transfer speeds
 * and the rounded time left, including inputs at each switching point and values too large for an
 * int.
 */
#include "screens/progress_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ProgressTexts, size_text_in_decimal_megabytes)
{
    // The one-decimal form holds below 10,000,000 bytes before rounding, so 9,960,000 bytes prints
    // 10.0 MB, while 12,345,678 bytes prints a whole 12 MB.
    const struct {
        std::uint64_t bytes;
        const char* text;
    } rows[] = {
        {0, "0.0 MB"},       {50000, "0.1 MB"},   {9960000, "10.0 MB"}, // 9.96 is still below 10
        {10000000, "10 MB"}, {12345678, "12 MB"}, {1500000000, "1500 MB"}, {UINT64_MAX, "18446744073710 MB"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(sdlfe::size_text(row.bytes), row.text) << row.bytes;
}

TEST(ProgressTexts, speed_text_switches_to_megabytes_at_one_million)
{
    // The switch is taken on the raw rate, so 999,600 bytes/s stays in KB/s and prints 1000.
    EXPECT_EQ(sdlfe::speed_text(400), "0 KB/s");
    EXPECT_EQ(sdlfe::speed_text(999600), "1000 KB/s");
    EXPECT_EQ(sdlfe::speed_text(1000000), "1.0 MB/s");
    EXPECT_EQ(sdlfe::speed_text(12340000), "12.3 MB/s");
}

TEST(ProgressTexts, time_left_rounds_minutes_half_up)
{
    // Minutes round half up: 89 s is 1.48 min, so 1, and 90 s is 1.5, so 2. 3570 s rounds to 60
    // min and so shows as 1 h, and 7230 s is 120.5 min, so 2 h 1 min.
    const struct {
        double seconds;
        const char* text;
    } rows[] = {
        {-5, "less than a minute left"}, {59.9, "less than a minute left"}, {60, "about 1 min left"},
        {89, "about 1 min left"},        {90, "about 2 min left"},          {150, "about 3 min left"},
        {3569, "about 59 min left"},     {3570, "about 1 h left"},          {5400, "about 1 h 30 min left"},
        {7230, "about 2 h 1 min left"},  {86400, "about 24 h left"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(sdlfe::time_left_text(row.seconds), row.text) << row.seconds;
}

// A speed near zero makes the time left unbounded; it must not reach an int conversion unheld.
TEST(ProgressTexts, time_left_holds_values_beyond_any_int)
{
    const std::string longest = "about 1000000 h left";
    EXPECT_EQ(sdlfe::time_left_text(1e300), longest);
    EXPECT_EQ(sdlfe::time_left_text(std::numeric_limits<double>::infinity()), longest);
    EXPECT_EQ(sdlfe::time_left_text(std::nan("")), "less than a minute left");
    EXPECT_EQ(sdlfe::time_left_text(-std::numeric_limits<double>::infinity()), "less than a minute left");
}

} // namespace
