/*
 * Lays out curl's command lines and cleans its errors without running anything: curl_protocol
 * picks the --proto value that the two argument builders put on the line, and curl_error_text
 * turns curl's printed diagnostics into one sentence.
 */
#include "net/curl_request.h"

#include "common/version.h"
#include "net/versions.h"
#include "platform/environment.h"

namespace sdlfe {

bool is_file_address(const std::string& url) { return url.compare(0, 7, "file://") == 0; }

bool curl_protocol(const std::string& url, bool allow_file, std::string& protocol, std::string& error)
{
    protocol.clear();
    if (is_file_address(url)) {
        if (!allow_file) {
            error = "not an https address";
            return false;
        }
        protocol = "=file";
    } else if (qxkit::env::get("FL3_DOWNLOAD_LOCAL_HTTP") && url.compare(0, 17, "http://127.0.0.1:") == 0) {
        protocol = "=http";
    } else {
        // Plain http to any other host is left to curl to refuse under "=https".
        protocol = "=https";
    }
    return true;
}

std::string user_agent()
{
    std::string version = upgrades::update::version_text(launcher_version);
    // An empty version text leaves the name without a slash.
    return version.empty() ? "FL3-Vidarod-launcher" : "FL3-Vidarod-launcher/" + version;
}

std::vector<std::string> fetch_arguments(const FetchRequest& request)
{
    // --fail makes an HTTP error a non-zero exit; --proto-redir =https keeps redirects on https
    // even when --proto allowed file or http.
    std::vector<std::string> args = {
        request.curl,
        "--silent",
        "--show-error",
        "--fail",
        "--location",
        "--max-time",
        std::to_string(request.seconds),
        "--max-filesize",
        std::to_string(request.max_bytes),
        "--proto",
        request.protocol,
        "--proto-redir",
        "=https",
        "--header",
        "Accept: application/vnd.github+json",
        "--user-agent",
        user_agent(),
    };
    if (request.no_cache)
        args.insert(args.end(), {"--header", "Cache-Control: no-cache", "--header", "Pragma: no-cache"});
    args.insert(args.end(), {"--output", request.output, request.url});
    return args;
}

std::vector<std::string> download_arguments(const DownloadRequest& request)
{
    // No whole-transfer limit here: a try ends on a slow connect or when the speed stays below
    // slow_bytes_per_second for slow_seconds.
    std::vector<std::string> args = {
        request.curl,
        "--silent",
        "--show-error",
        "--fail",
        "--location",
        "--connect-timeout",
        std::to_string(request.connect_seconds),
        "--speed-limit",
        std::to_string(request.slow_bytes_per_second),
        "--speed-time",
        std::to_string(request.slow_seconds),
        "--proto",
        request.protocol,
        "--proto-redir",
        "=https",
        "--user-agent",
        "FL3-Vidarod-launcher",
        "--output",
        request.part_file,
    };
    // "--continue-at -" lets curl take the offset from the part file's current size.
    if (request.resume)
        args.insert(args.end(), {"--continue-at", "-"});
    args.push_back(request.url);
    return args;
}

std::string curl_error_text(std::string output, int exit_code)
{
    while (!output.empty() && (output.back() == '\r' || output.back() == '\n'))
        output.pop_back();
    if (output.size() > 5 && output.compare(0, 6, "curl: ") == 0)
        output.erase(0, 6);
    // For "curl: (22) The requested URL returned error: 404\n" the line end and "curl: " go, then
    // ") " is found and "(22) " dropped, leaving "The requested URL returned error: 404".
    if (output.size() >= 2 && output[0] == '(') {
        std::size_t close = output.find(") ");
        if (close != std::string::npos)
            output.erase(0, close + 2);
    }
    return output.empty() ? "curl stopped (" + std::to_string(exit_code) + ")" : output;
}

} // namespace sdlfe
