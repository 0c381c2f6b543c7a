// When a download of original game files leaves its source for the next one listed: the rule
// (from four launcher settings) and the watch that applies it to one source's download, fed with
// its progress reports. Pure: no files, no network, no clock of its own.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

namespace qxkit {

struct SlowRule {
    std::int64_t after_ms = 0;         // never left before the download ran this long
    std::int64_t window_ms = 0;        // the speed is averaged over at least this long
    std::int64_t bytes_per_second = 0; // left when slower; 0 switches this test off
    std::int64_t max_ms = 0;           // left when it would take longer in all; 0 switches this test off
};

enum class LastSource { no, yes };

// One source's download. Its first answer true ends its use; the last source is never left.
class SlowWatch {
public:
    SlowWatch(const SlowRule& rule, std::uint64_t total_bytes, LastSource last);
    SlowWatch(const SlowWatch&) = delete;
    SlowWatch& operator=(const SlowWatch&) = delete;

    // `elapsed_ms` since this source's download started, `bytes` of the file present so far.
    // True: leave the source now; `reason` says why.
    bool check(std::int64_t elapsed_ms, std::uint64_t bytes);
    bool decide(const std::string& why);

    std::int64_t after_ms;
    std::int64_t window_ms;
    std::int64_t bytes_per_second;
    std::int64_t max_ms;
    std::uint64_t total_bytes;
    bool last_source;
    bool decided = false;
    std::string reason;
    std::deque<std::pair<std::int64_t, std::uint64_t>> samples; // (elapsed ms, bytes), oldest first
};

// "30 s", or "500 ms" for a time that is no whole number of seconds.
std::string ms_text(std::int64_t ms);
// The rate in KB/s, rounded: "256 KB/s".
std::string kbs_text(double bytes_per_second);
// "20 min", or `ms_text` for a time that is no whole number of minutes.
std::string min_text(std::int64_t ms);

} // namespace qxkit

namespace sdlfe::games {

// The rule from the launcher settings; runs against a local test server may divide its times
// (FL3_SWITCH_DIVIDE, only together with FL3_DOWNLOAD_LOCAL_HTTP).
qxkit::SlowRule slow_rule();

} // namespace sdlfe::games
