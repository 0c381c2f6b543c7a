#include "net/fetch.h"

#include <SDL3/SDL_timer.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "common/closing.h"
#include "net/curl_program.h"
#include "net/curl_request.h"
#include "net/curl_run.h"
#include "platform/environment.h"
#include "platform/temp_root.h"
#include "platform/whole_file.h"

namespace sdlfe {

namespace {

// curl's exit code when a body is over its "--max-filesize".
constexpr int curl_too_large = 63;

// The clock count and the fetch number keep concurrent fetches from sharing an output file.
std::string output_file_path()
{
    static std::atomic<std::int32_t> fetch_number{0};
    std::int32_t number = ++fetch_number;
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::string name = "fl3-update-" +
                       std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "-" +
                       std::to_string(number) + ".json";
    std::string folder;
    std::string reason;
    return qxkit::private_temp_root(folder, reason) ? folder + "/" + name : name;
}

// A test aid: every fetch's arguments, one a line, appended to the file FL3_CURL_ARGS_TO names.
void note_arguments(const std::vector<std::string>& args)
{
    std::optional<std::string> file = qxkit::env::get("FL3_CURL_ARGS_TO");
    if (!file)
        return;
    std::FILE* out = std::fopen(file->c_str(), "abe");
    if (out == nullptr)
        return;
    for (const std::string& arg : args) {
        std::fwrite(arg.data(), 1, arg.size(), out);
        std::fputc('\n', out);
    }
    std::fclose(out);
}

// The size of the body so far; 0 while curl has not made the file.
std::uint64_t body_size(const std::string& output)
{
    std::error_code failed;
    std::uintmax_t size = std::filesystem::file_size(output, failed);
    return failed ? 0 : static_cast<std::uint64_t>(size);
}

} // namespace

bool fetch_text(const std::string& url, int seconds, TextKind kind, std::string& text, std::string& error,
                bool allow_file, NoCache no_cache)
{
    text.clear();
    if (is_closing()) {
        error = "not asked: the launcher is closing";
        return false;
    }
    FetchRequest request;
    request.curl = curl_program();
    if (request.curl.empty()) {
        error = "this computer has no curl to ask for releases with";
        return false;
    }
    if (!curl_protocol(url, allow_file, request.protocol, error))
        return false;
    request.url = url;
    request.seconds = seconds;
    request.max_bytes = text_limit(kind).bytes;
    request.no_cache = no_cache == NoCache::yes;
    request.output = output_file_path();
    std::vector<std::string> args = fetch_arguments(request);
    note_arguments(args);

    CurlRun run;
    if (!run.start(args, error))
        return false;
    const Uint64 deadline = SDL_GetTicks() + (static_cast<Uint64>(seconds) + 5) * 1000;
    int exit_code = -1;
    while (!run.ended(exit_code)) {
        // curl's own maximum stops only answers that announce their length; one that does not is
        // stopped here, at most one turn of the loop after it passed the limit.
        bool too_large = body_size(request.output) > request.max_bytes;
        if (too_large || SDL_GetTicks() > deadline || is_closing()) {
            run.kill();
            remove_quietly(request.output);
            error = too_large      ? over_limit_text(kind)
                    : is_closing() ? "stopped: the launcher is closing"
                                   : "the server did not answer in time";
            return false;
        }
        if (run.read_some() == 0)
            SDL_Delay(20);
    }
    // An answer may pass the limit and end between two looks at it: it is not read either.
    bool too_large = body_size(request.output) > request.max_bytes;
    if (exit_code == 0 && !too_large)
        text = read_whole_file(request.output);
    remove_quietly(request.output);
    if (exit_code == 0 && !too_large)
        return true;
    error = too_large || exit_code == curl_too_large ? over_limit_text(kind) : curl_error_text(run.output, exit_code);
    return false;
}

} // namespace sdlfe
