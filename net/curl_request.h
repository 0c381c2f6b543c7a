// What the launcher hands to curl: the protocol it may use for an address, the argument lists of
// a text fetch and of a file download, the User-Agent, and curl's error output turned into one
// clean reason. Pure functions, shared by the text fetch and the file download.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdlfe {

// The "--proto" value for an address: "=file" for an allowed "file://" address, "=http" for
// "http://127.0.0.1:" while FL3_DOWNLOAD_LOCAL_HTTP is set (test servers), else "=https". False
// with "not an https address" for a file address that is not allowed.
[[nodiscard]] bool curl_protocol(const std::string& url, bool allow_file, std::string& protocol, std::string& error);

bool is_file_address(const std::string& url);

// "FL3-Vidarod-launcher/" and the launcher's version without its "v".
std::string user_agent();

struct FetchRequest {
    std::string curl; // the program's path
    std::string url;
    std::string protocol;        // from curl_protocol
    int seconds = 0;             // curl's whole-transfer limit
    std::uint64_t max_bytes = 0; // curl's own maximum body size
    bool no_cache = false;
    std::string output; // the body's file
};

// The whole argument list of a text fetch, the program first.
std::vector<std::string> fetch_arguments(const FetchRequest& request);

struct DownloadRequest {
    std::string curl;
    std::string url;
    std::string protocol;
    long long connect_seconds = 0;
    long long slow_bytes_per_second = 0;
    long long slow_seconds = 0;
    std::string part_file;
    bool resume = false; // continue the part file where it stopped
};

// The whole argument list of one download try, the program first.
std::vector<std::string> download_arguments(const DownloadRequest& request);

// curl's output as one reason: trailing line ends, a leading "curl: " and a leading "(N) " dropped;
// "curl stopped (N)" when nothing is left.
std::string curl_error_text(std::string output, int exit_code);

} // namespace sdlfe
