/*
 * Checks SlowWatch, which takes a SlowRule, a file's total size and a LastSource flag and is fed
 * (time in ms, bytes so far) reports through check until check returns true and fills reason. The
 * table test replays made-up series and compares the first leaving time and the wording. A second
 * test shows a decided watch stays decided with a bounded sample history. The text helpers are
 * checked alone, and the last test reads the rule from launcher settings and environment
 * variables, where a divisor shortens the times only while the local server variable is present.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/settings.h"
#include "installed/slow_rule.h"
#include "support/scoped_env.h"

using qxkit::LastSource;
using qxkit::SlowRule;
using qxkit::SlowWatch;

namespace {

using Reports = std::vector<std::pair<std::int64_t, std::uint64_t>>;

// The reasons below word these as a 60 s wait, a 30 s window, 256 KB/s and 20 min, matching
// after_ms, window_ms, bytes_per_second and max_ms; a 0 in the rate or time slot turns that test
// off, as the rows show.
const SlowRule defaults{60000, 30000, 262144, 1200000};

// A report every `step` ms up to `until`, at `rate` bytes a second from `from` bytes.
Reports steady(std::uint64_t rate, std::int64_t until, std::int64_t step = 1000, std::uint64_t from = 0)
{
    Reports reports;
    // The loop includes `until`, so steady(x, 90000) gives 91 reports from 0 to 90000; multiplying
    // before dividing keeps part-second bytes, e.g. rate 102400 at t = 30000 gives 102400 * 30000
    // / 1000 = 3072000.
    for (std::int64_t t = 0; t <= until; t += step)
        reports.emplace_back(t, from + rate * static_cast<std::uint64_t>(t) / 1000);
    return reports;
}

// Takes the first series by value, appends the second and returns it; times in `more` are kept as
// given, so the caller places them after those of `first`.
Reports then(Reports first, const Reports& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

} // namespace

TEST(SlowWatch, leaves_a_source_only_when_the_rule_says_so)
{
    struct Row {
        const char* label;
        SlowRule rule;
        std::uint64_t total;
        LastSource last;
        Reports reports;
        std::int64_t left_at; // the report time of the first true; -1 for never
        std::string reason;
    };
    // Worked rows: in "slow and too long", t = 60000 has 6144000 of 209715200 bytes, leaving
    // 203571200 at 102400 B/s, 1988 s or about 33.1 min, worded as 34; in "one minute more", 60000
    // bytes remain at 1000 B/s, so 60 s gone plus 60 s to come passes the 100 s limit; with 121000
    // the 61 s left are worded as 2 min, so minutes round up.
    const Row rows[] = {
        {"steady and too slow", defaults, 1u << 30, LastSource::no, steady(102400, 90000), 60000,
         "too slow (100 KB/s over the last 30 s, under 256 KB/s after 60 s)"},
        {"nothing comes", defaults, 1u << 30, LastSource::no, steady(0, 90000), 60000,
         "nothing came over the last 30 s"},
        {"fast enough and soon done", defaults, 1u << 26, LastSource::no, steady(1u << 20, 60000), -1, ""},
        {"the last source is never left", defaults, 1u << 30, LastSource::yes, steady(0, 90000), -1, ""},
        {"both tests off leave nothing, not even a stall",
         {60000, 30000, 0, 0},
         1u << 30,
         LastSource::no,
         steady(0, 90000),
         -1,
         ""},
        {"speed test off: a stall still leaves",
         {60000, 30000, 0, 1200000},
         1u << 30,
         LastSource::no,
         steady(0, 90000),
         60000,
         "nothing came over the last 30 s"},
        {"speed test off: slow but in time stays",
         {60000, 30000, 0, 1200000},
         10u << 20,
         LastSource::no,
         steady(10240, 90000),
         -1,
         ""},
        {"speed test off: slow and too long",
         {60000, 30000, 0, 1200000},
         200u << 20,
         LastSource::no,
         steady(102400, 90000),
         60000,
         "would take about 34 min more (100 KB/s over the last 30 s; more than 20 min in all)"},
        {"not before the samples span a window", defaults, 1u << 30, LastSource::no,
         Reports{{40000, 0}, {60000, 0}, {69990, 0}, {70000, 0}}, 70000, "nothing came over the last 30 s"},
        {"a window longer than the wait is cut to it",
         {15000, 300000, 262144, 0},
         1u << 30,
         LastSource::no,
         steady(1024, 20000),
         15000,
         "too slow (1 KB/s over the last 15 s, under 256 KB/s after 15 s)"},
        {"a partial file that started over reads as a stall", defaults, 1u << 30, LastSource::no,
         then(steady(1u << 20, 59000), Reports{{60000, 1000}}), 60000, "nothing came over the last 30 s"},
        {"a complete file is not timed",
         {60000, 30000, 0, 1200000},
         1000,
         LastSource::no,
         steady(1, 90000, 1000, 5000),
         -1,
         ""},
        {"one minute more, exactly",
         {60000, 30000, 0, 100000},
         120000,
         LastSource::no,
         steady(1000, 60000),
         60000,
         "would take about 1 min more (1 KB/s over the last 30 s; more than 100 s in all)"},
        {"a second past a minute rounds up",
         {60000, 30000, 0, 100000},
         121000,
         LastSource::no,
         steady(1000, 60000),
         60000,
         "would take about 2 min more (1 KB/s over the last 30 s; more than 100 s in all)"},
    };
    // Each row gets a fresh watch fed in report order; the first true stops the feed, and rows
    // that never leave expect an empty reason.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        SlowWatch watch(row.rule, row.total, row.last);
        std::int64_t left_at = -1;
        for (const auto& [t, bytes] : row.reports)
            if (watch.check(t, bytes)) {
                left_at = t;
                break;
            }
        EXPECT_EQ(left_at, row.left_at);
        EXPECT_EQ(watch.reason, row.reason);
    }
}

TEST(SlowWatch, stays_decided_and_keeps_its_history_small)
{
    // 11998 reports, one byte per ms, all before the 60 s wait ends, so none may decide.
    SlowWatch watch(defaults, 1u << 30, LastSource::no);
    for (std::int64_t t = 0; t < 59990; t += 5)
        ASSERT_FALSE(watch.check(t, static_cast<std::uint64_t>(t)));
    // One sample per 100 ms and only as many as span the window.
    EXPECT_LE(watch.samples.size(), 302u);
    // Over the last 30 s the rate is 1000 B/s, below 256 KB/s, so the watch leaves here.
    ASSERT_TRUE(watch.check(60000, 60000));
    // A copy taken to show that later checks leave the history untouched.
    const auto samples = watch.samples;
    // Even a jump to the whole file after the decision returns true and changes neither samples
    // nor reason.
    EXPECT_TRUE(watch.check(70000, 1u << 30));
    EXPECT_EQ(watch.samples, samples);
    EXPECT_EQ(watch.reason, "too slow (1 KB/s over the last 30 s, under 256 KB/s after 60 s)");
}

TEST(SlowWatch, words_times_and_rates)
{
    // A whole number of seconds is worded in s; 1500 ms is not whole, so it stays in ms.
    EXPECT_EQ(qxkit::ms_text(30000), "30 s");
    EXPECT_EQ(qxkit::ms_text(500), "500 ms");
    EXPECT_EQ(qxkit::ms_text(1500), "1500 ms");
    // Rates are divided by 1024: 262144 / 1024 = 256 and 102400 / 1024 = 100.
    EXPECT_EQ(qxkit::kbs_text(262144), "256 KB/s");
    EXPECT_EQ(qxkit::kbs_text(102400), "100 KB/s");
    // 1200000 ms is 20 whole minutes; 20000 ms, under a minute, is worded in seconds.
    EXPECT_EQ(qxkit::min_text(1200000), "20 min");
    EXPECT_EQ(qxkit::min_text(20000), "20 s");
}

TEST(SlowRule, comes_from_the_settings_divided_only_for_a_local_server)
{
    (void)sdlfe::read_launcher_settings("", "");
    // With the local variable present, even empty, a divide of 60 shortens the times: 60000 / 60 =
    // 1000, 30000 / 60 = 500, 1200000 / 60 = 20000, while the rate of 262144 is not divided.
    fl3test::ScopedEnv local("FL3_DOWNLOAD_LOCAL_HTTP", "");
    fl3test::ScopedEnv divide("FL3_SWITCH_DIVIDE", "60");
    SlowRule rule = sdlfe::games::slow_rule();
    EXPECT_EQ(rule.after_ms, 1000);
    EXPECT_EQ(rule.window_ms, 500);
    EXPECT_EQ(rule.bytes_per_second, 262144);
    EXPECT_EQ(rule.max_ms, 20000);
    // The divided rule at work: nothing comes, so it leaves once 1000 ms have passed, worded over
    // a 500 ms window.
    SlowWatch watch(rule, 1u << 30, LastSource::no);
    EXPECT_FALSE(watch.check(0, 0));
    ASSERT_TRUE(watch.check(1000, 0));
    EXPECT_EQ(watch.reason, "nothing came over the last 500 ms");

    struct Row {
        const char* label;
        std::optional<std::string> divide;
        bool local;
    };
    // Every row must give the default times: without a local server even 60 divides nothing, and
    // with one the values 1, 0, -5, no digits and empty all leave the defaults.
    const Row rows[] = {
        {"no local server", "60", false}, {"1", "1", true},    {"0", "0", true}, {"-5", "-5", true},
        {"no digits", "x", true},         {"empty", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        divide.set(row.divide);
        // Local rows set the variable to "1"; the other passes std::nullopt.
        local.set(row.local ? std::optional<std::string>("1") : std::nullopt);
        rule = sdlfe::games::slow_rule();
        EXPECT_EQ(rule.after_ms, 60000);
        EXPECT_EQ(rule.window_ms, 30000);
        EXPECT_EQ(rule.max_ms, 1200000);
    }
}
