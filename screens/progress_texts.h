// The short texts of a download's progress: a byte count in decimal megabytes, a speed and the time
// left. Pure, safe on any thread; the job meter and the logs of downloads use them.
#pragma once

#include <cstdint>
#include <string>

namespace sdlfe {

// "4.2 MB" below ten megabytes, "12 MB" from there on (1 MB = 1,000,000 bytes).
std::string size_text(std::uint64_t bytes);

// "340 KB/s" below a megabyte per second, "1.2 MB/s" from there on.
std::string speed_text(double bytes_per_second);

// "less than a minute left", "about 3 min left", "about 1 h 30 min left". A value that is not a
// number reads as less than a minute; a huge one is held to a million hours.
std::string time_left_text(double seconds);

} // namespace sdlfe
