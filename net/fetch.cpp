#include "net/fetch.h"

#include <SDL3/SDL_timer.h>
#include <atomic>
#include <chrono>
#include <cstdio>

#include "common/closing.h"
#include "net/curl_program.h"
#include "net/curl_request.h"
#include "net/curl_run.h"
#include "platform/environment.h"
#include "platform/temp_root.h"
#include "platform/whole_file.h"

namespace sdlfe {

namespace {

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

} // namespace

bool fetch_text(const std::string& url, int seconds, std::string& text, std::string& error, bool allow_file,
                NoCache no_cache)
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
        if (SDL_GetTicks() > deadline || is_closing()) {
            run.kill();
            remove_quietly(request.output);
            error = is_closing() ? "stopped: the launcher is closing" : "the server did not answer in time";
            return false;
        }
        if (run.read_some() == 0)
            SDL_Delay(20);
    }
    text = read_whole_file(request.output);
    remove_quietly(request.output);
    if (exit_code == 0)
        return true;
    error = curl_error_text(run.output, exit_code);
    text.clear();
    return false;
}

} // namespace sdlfe
