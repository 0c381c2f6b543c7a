/*
 * Decides when a download is too slow to keep going. SlowWatch keeps a short history of (elapsed
 * ms, bytes) samples and, once the rule's delay has passed, measures the speed over the window
 * against a speed floor and a limit on total time. check is called with each progress report; once
 * it has decided, it keeps returning true with the sentence left in reason. slow_rule builds the
 * rule from the settings.
 */
#include "installed/slow_rule.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "common/settings.h"
#include "platform/environment.h"

namespace qxkit {

namespace {

// One sample per 100 ms at most keeps the history small however often the download reports.
constexpr std::int64_t sample_spacing_ms = 100;

} // namespace

// The window is clamped to between 1 ms and the delay, so the speed's divisor, elapsed_ms - t0, is
// never zero.
SlowWatch::SlowWatch(const SlowRule& rule, std::uint64_t total_bytes, LastSource last)
    : after_ms(rule.after_ms),
      window_ms(std::max<std::int64_t>(1, std::min(rule.window_ms, rule.after_ms))),
      bytes_per_second(rule.bytes_per_second),
      max_ms(rule.max_ms),
      total_bytes(total_bytes),
      last_source(last == LastSource::yes)
{
}

bool SlowWatch::decide(const std::string& why)
{
    reason = why;
    decided = true;
    return true;
}

bool SlowWatch::check(std::int64_t elapsed_ms, std::uint64_t bytes)
{
    if (decided)
        return true;
    // On the last source, or with neither a floor nor a time limit, the watch never decides.
    if (last_source || (bytes_per_second < 1 && max_ms < 1))
        return false;
    // A report less than 100 ms after the latest sample adds none; an elapsed time earlier than
    // that sample adds a new one.
    if (samples.empty() ||
        !(samples.back().first <= elapsed_ms && elapsed_ms < samples.back().first + sample_spacing_ms))
        samples.emplace_back(elapsed_ms, bytes);
    // The front stays the newest sample at or before the window's start, so the speed covers at
    // least the whole window.
    while (samples.size() > 1 && samples[1].first <= elapsed_ms - window_ms)
        samples.pop_front();
    if (elapsed_ms < after_ms)
        return false;
    const auto [t0, b0] = samples.front();
    // No sample is old enough yet, so there is nothing to judge.
    if (t0 > elapsed_ms - window_ms)
        return false;
    // A byte count that dropped means the partial file started over: nothing came that counts.
    const double speed =
        bytes >= b0 ? static_cast<double>(bytes - b0) * 1000.0 / static_cast<double>(elapsed_ms - t0) : 0.0;
    const std::string over = "over the last " + ms_text(window_ms);
    if (speed <= 0)
        return decide("nothing came " + over);
    if (bytes_per_second > 0 && speed < static_cast<double>(bytes_per_second))
        return decide("too slow (" + kbs_text(speed) + " " + over + ", under " +
                      kbs_text(static_cast<double>(bytes_per_second)) + " after " + ms_text(after_ms) + ")");
    if (max_ms > 0 && total_bytes > bytes) {
        // Example: at 12000 ms with the front at 2000 ms and 0 bytes, 500000 bytes give 50000 B/s;
        // of 10000000 bytes, 190000 ms remain.
        const double remaining_ms = static_cast<double>(total_bytes - bytes) * 1000.0 / speed;
        if (static_cast<double>(elapsed_ms) + remaining_ms > static_cast<double>(max_ms)) {
            // Rounds up all but tiny fractions: 3.17 min shows as 4.
            const auto minutes = static_cast<std::int64_t>(remaining_ms / 60000.0 + 0.999);
            return decide("would take about " + std::to_string(minutes) + " min more (" + kbs_text(speed) + " " + over +
                          "; more than " + min_text(max_ms) + " in all)");
        }
    }
    return false;
}

// 1500 gives "1500 ms" and 2000 gives "2 s".
std::string ms_text(std::int64_t ms)
{
    if (ms % 1000 != 0)
        return std::to_string(ms) + " ms";
    return std::to_string(ms / 1000) + " s";
}

std::string kbs_text(double bytes_per_second)
{
    return std::to_string(static_cast<std::int64_t>(bytes_per_second / 1024.0 + 0.5)) + " KB/s";
}

// 120000 gives "2 min"; 90000 falls back to "90 s".
std::string min_text(std::int64_t ms)
{
    if (ms % 60000 != 0)
        return ms_text(ms);
    return std::to_string(ms / 60000) + " min";
}

} // namespace qxkit

namespace sdlfe::games {

namespace {

std::int64_t divisor()
{
    const std::optional<std::string> divide = qxkit::env::get("FL3_SWITCH_DIVIDE");
    if (!divide || divide->empty() || !qxkit::env::get("FL3_DOWNLOAD_LOCAL_HTTP"))
        return 1;
    // Leading blanks, a sign and digits, as the C library reads a number; anything else is 0.
    const long long value = std::strtoll(divide->c_str(), nullptr, 10);
    // Values below 2, including the 0 from unreadable text, leave times as they are.
    return value < 2 ? 1 : value;
}

std::int64_t whole(int index) { return static_cast<std::int32_t>(setting(index)); }

} // namespace

// Only the times are divided; the speed floor stays as set.
qxkit::SlowRule slow_rule()
{
    const std::int64_t divide = divisor();
    qxkit::SlowRule rule;
    rule.after_ms = whole(setting_index::download_switch_after_seconds) * 1000 / divide;
    rule.window_ms = whole(setting_index::download_switch_window_seconds) * 1000 / divide;
    rule.bytes_per_second = whole(setting_index::download_switch_bytes_per_second);
    rule.max_ms = whole(setting_index::download_switch_max_seconds) * 1000 / divide;
    return rule;
}

} // namespace sdlfe::games
