#include "net/download.h"

#include <SDL3/SDL_timer.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <vector>

#include "common/closing.h"
#include "common/log_line.h"
#include "common/settings.h"
#include "net/curl_program.h"
#include "net/curl_request.h"
#include "net/curl_run.h"
#include "net/download_plan.h"
#include "net/growing_digest.h"
#include "platform/file_ops.h"
#include "platform/whole_file.h"

namespace sdlfe {

namespace {

std::atomic<int> retry_step_ms{100};
constexpr int retry_wait_steps = 50; // 5 s between tries

long long whole_setting(int index) { return static_cast<long long>(setting(index)); }

// Reports progress; false when the caller asked to stop.
bool report(const DownloadProgress& progress, const std::string& part_file, std::uint64_t expected_size)
{
    if (!progress)
        return true;
    std::uint64_t bytes = part_size(part_file);
    double fraction = 0;
    if (expected_size != 0)
        fraction = std::min(static_cast<double>(bytes) / static_cast<double>(expected_size), 1.0);
    return progress(fraction, bytes, false);
}

// Bytes hashed between two looks at curl and the caller: a few milliseconds of hashing, so a
// cancel is still seen at once.
constexpr std::uint64_t digest_step = 8u << 20;

enum class RunResult { ended, killed };

// One run of curl; polls the closing flag and the caller's progress about every 50 ms, and between
// the polls hashes what arrived when `digest` is given (then it waits only when nothing came).
RunResult run_curl(const std::vector<std::string>& args, const DownloadProgress& progress, const std::string& part_file,
                   std::uint64_t expected_size, GrowingDigest* digest, RunEnd& end)
{
    CurlRun run;
    std::string start_error;
    if (!run.start(args, start_error)) {
        end.output = start_error;
        end.exit_code = -1;
        return RunResult::ended;
    }
    while (true) {
        if (is_closing() || !report(progress, part_file, expected_size)) {
            run.kill();
            return RunResult::killed;
        }
        if (run.ended(end.exit_code)) {
            end.output = run.output;
            return RunResult::ended;
        }
        bool busy = run.read_some() != 0;
        if (digest != nullptr && digest->catch_up(part_file, digest_step) != 0)
            busy = true;
        if (!busy)
            SDL_Delay(50);
    }
}

// The wait between tries; false when the launcher is closing or the caller asked to stop.
bool wait_between_tries(const DownloadProgress& progress, const std::string& part_file, std::uint64_t expected_size)
{
    for (int step = 0; step < retry_wait_steps; ++step) {
        if (is_closing() || !report(progress, part_file, expected_size))
            return false;
        SDL_Delay(static_cast<Uint32>(retry_step_ms.load()));
    }
    return true;
}

bool stop_canceled(const std::string& part_file, std::string& error, bool& canceled)
{
    remove_quietly(part_file);
    canceled = true;
    error = "canceled";
    return false;
}

} // namespace

void set_retry_step_for_tests(std::chrono::milliseconds step) { retry_step_ms = static_cast<int>(step.count()); }

std::uint64_t part_size(const std::string& part_file)
{
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(part_file, ec);
    if (ec || !std::filesystem::exists(status))
        return 0;
    std::uintmax_t size = std::filesystem::file_size(part_file, ec);
    return ec ? UINT64_MAX : static_cast<std::uint64_t>(size);
}

bool download_file(const std::string& url, const std::string& dest, std::uint64_t expected_size,
                   const DownloadProgress& progress, std::string& error, bool& canceled, bool allow_file,
                   std::string* sha256)
{
    canceled = false;
    if (sha256 != nullptr)
        sha256->clear();
    DownloadRequest request;
    request.curl = curl_program();
    if (request.curl.empty()) {
        error = "this computer has no curl to download with";
        return false;
    }
    if (!curl_protocol(url, allow_file, request.protocol, error))
        return false;
    request.url = url;
    request.part_file = dest + ".part";
    // A part file from an earlier call is never resumed: only the tries of one call continue it.
    remove_quietly(request.part_file);

    TryState state;
    RunEnd end;
    Decision decision;
    GrowingDigest digest;
    GrowingDigest* follow = sha256 != nullptr ? &digest : nullptr;
    while (true) {
        request.connect_seconds = whole_setting(setting_index::download_connect_seconds);
        request.slow_bytes_per_second = whole_setting(setting_index::download_slow_bytes_per_second);
        request.slow_seconds = whole_setting(setting_index::download_slow_seconds);
        request.resume = state.resuming;
        // A run that does not resume writes the part file from its start; one that resumes appends
        // to what was hashed already.
        if (!request.resume)
            digest.restart();
        end = RunEnd();
        if (run_curl(download_arguments(request), progress, request.part_file, expected_size, follow, end) ==
            RunResult::killed)
            return stop_canceled(request.part_file, error, canceled);

        end.part_bytes = part_size(request.part_file);
        end.expected_size = expected_size;
        end.file_address = is_file_address(url);
        decision = decide_after_run(end, state);
        if (decision.step == NextStep::finish || decision.step == NextStep::fail)
            break;
        if (decision.step == NextStep::restart) {
            remove_quietly(request.part_file);
            log_line("download: " + url + " will not resume; starting it over");
            state = next_try(state, NextStep::restart, end.part_bytes);
            continue;
        }
        log_line("download: " + url + " stopped at " + std::to_string(end.part_bytes) + " bytes (curl " +
                 std::to_string(decision.code) + "); trying again in 5 s");
        if (!wait_between_tries(progress, request.part_file, expected_size))
            return stop_canceled(request.part_file, error, canceled);
        state = next_try(state, NextStep::retry, end.part_bytes);
    }

    if (decision.step == NextStep::fail) {
        remove_quietly(request.part_file);
        error = curl_error_text(end.output, end.exit_code);
        return false;
    }
    if (sha256 != nullptr)
        *sha256 = digest.finish(request.part_file, part_size(request.part_file));
    remove_quietly(dest);
    std::string rename_error;
    if (!qxkit::fileops::rename(request.part_file, dest, rename_error)) {
        remove_quietly(request.part_file);
        if (sha256 != nullptr)
            sha256->clear();
        error = "the download could not be kept: " + rename_error;
        return false;
    }
    return true;
}

} // namespace sdlfe
