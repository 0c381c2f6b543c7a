// Resumable file downloads through the system's curl: the file arrives in a ".part" file beside
// the destination, failed tries are retried and resumed where the part file stopped, progress is
// reported, a cancel is honoured, and the part file takes the destination's name only when curl
// finished. Runs on a job thread; blocks it while the download runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace sdlfe {

// (fraction 0 to 1, bytes so far, third) -> false to stop. The third argument is false during a
// download; the verified download passes true once when checking begins.
using DownloadProgress = std::function<bool(double fraction, std::uint64_t bytes, bool third)>;

// The part file's size; 0 when it is not there, the largest number when it is there but has no
// size (a folder of that name), so it never counts as progress.
std::uint64_t part_size(const std::string& part_file);

// Downloads `url` to `dest` (UTF-8 path). `expected_size` 0 means unknown. True when `dest` holds
// the download, which may still be short of `expected_size`: callers check what arrived. False
// with `error`; `canceled` is true only when the progress callback asked to stop or the launcher
// is closing. When `sha256` is given, the file is hashed while it arrives and on success `sha256`
// holds the digest of what `dest` holds; it is empty when the file could not be followed to its
// end, and the caller then hashes `dest` itself.
[[nodiscard]] bool download_file(const std::string& url, const std::string& dest, std::uint64_t expected_size,
                                 const DownloadProgress& progress, std::string& error, bool& canceled, bool allow_file,
                                 std::string* sha256 = nullptr);

// For tests only: the length of each of the 50 steps of the wait between tries (100 ms), so a
// test of the retry rules does not wait 5 s per try. Everything else about the wait stays.
void set_retry_step_for_tests(std::chrono::milliseconds step);

} // namespace sdlfe
