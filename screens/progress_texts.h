// The texts of a job's progress: sizes in decimal megabytes, speeds, and the time left.
// Stand-in declarations until the screens land; bodies in screens_least.cpp.
#pragma once

#include <cstdint>
#include <string>

namespace sdlfe {

// "0.0 MB" ... "9.9 MB" with one decimal below 10 MB, whole megabytes from there on.
std::string size_text(std::uint64_t bytes);
std::string speed_text(double bytes_per_second);
std::string time_left_text(double seconds);

} // namespace sdlfe
