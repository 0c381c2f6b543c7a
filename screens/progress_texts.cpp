#include "screens/progress_texts.h"

#include <cmath>
#include <cstdio>

namespace sdlfe {

namespace {

// Every text of this file fits in 32 bytes, the largest being "about 1000000 h 59 min left".
std::string printed(const char* format, double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The longest time left that is worded; beyond it the minutes would not fit an int.
constexpr double longest_time_left = 3600.0 * 1000000.0;

} // namespace

std::string size_text(std::uint64_t bytes)
{
    const double m = static_cast<double>(bytes) / 1000000.0;
    return printed(m < 10 ? "%.1f MB" : "%.0f MB", m);
}

std::string speed_text(double bytes_per_second)
{
    if (bytes_per_second < 1000000.0)
        return printed("%.0f KB/s", bytes_per_second / 1000.0);
    return printed("%.1f MB/s", bytes_per_second / 1000000.0);
}

std::string time_left_text(double seconds)
{
    // A speed near zero makes the quotient unbounded; converting that to an int is undefined.
    if (std::isnan(seconds) || seconds < 60)
        return "less than a minute left";
    if (seconds > longest_time_left)
        seconds = longest_time_left;
    const int m = static_cast<int>(std::lround(seconds / 60.0));
    if (m <= 59)
        return "about " + std::to_string(m) + " min left";
    const int h = m / 60;
    const int r = m % 60;
    std::string text = "about " + std::to_string(h) + " h";
    if (r != 0)
        text += " " + std::to_string(r) + " min";
    return text + " left";
}

} // namespace sdlfe
