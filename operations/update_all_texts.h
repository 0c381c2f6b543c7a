// Texts of the UPDATE ALL list that need none of the launcher's state: an entry's words while its
// job runs, and a job's message turned into the reason shown after "failed: ". Pure.
#pragma once

#include <cstdint>
#include <string>

namespace sdlfe {

// The words of the entry whose job runs, by the job's phase (0 starting, 1 downloading,
// 2 checking, 3 setting up): the download's whole percent never reads 100, and without a known
// size it is "downloading" alone. No job yet reads "starting".
std::string at_work_text(bool job_exists, int phase, std::uint64_t received, std::uint64_t size);

// The message without its trailing dots and blanks, its first letter in lower case.
std::string failure_reason(const std::string& message);

} // namespace sdlfe
