// A small HTTP/1.1 server for tests: it listens on 127.0.0.1 on a free port from construction to
// destruction and answers GET requests from scripted replies (release lists, SHA256SUMS, .sig
// files, release files), with byte ranges, error statuses, bodies cut at a chosen byte, stalls
// and a server that ignores ranges. Each connection carries one request ("Connection: close").
// The launcher reaches it through curl with FL3_DOWNLOAD_LOCAL_HTTP set.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fl3test {

struct HttpReply {
    int status = 200;
    std::string body;
    // When not empty, the body is this file's content, streamed (for large files).
    std::string file;
    std::vector<std::pair<std::string, std::string>> headers;
    // A request with "Range: bytes=N-" or "bytes=N-M" gets 206 and that part, or 416 when N is not
    // below the body's size. False: the range is ignored and the whole body comes with `status`.
    bool honour_range = true;
    // When not negative, the connection ends after this many body bytes, although the headers
    // announced the whole length (curl then reports a partial file).
    std::int64_t cut_at = -1;
    // With cut_at: end the connection with a reset instead of a close (curl reports a receive error).
    bool reset = false;
    // Seconds to wait before answering at all, or after cut_at bytes when cut_at is set and
    // `reset` is not; a server being stopped ends the wait at once.
    double stall_seconds = 0;
    // When not 0, the body is sent at about this many bytes a second.
    std::int64_t bytes_per_second = 0;
    // No Content-Length header: the body ends when the connection closes, as an answer of unknown
    // length comes from a server that streams it.
    bool no_length = false;
};

struct HttpRequest {
    std::string method;
    std::string target;                         // the path with its query
    std::map<std::string, std::string> headers; // names lower-cased
    std::string header(const std::string& lower_name) const;
};

class HttpServer {
public:
    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return listen_port; }
    // "http://127.0.0.1:<port>" followed by `target`.
    std::string url(const std::string& target) const;

    // Every request for `target` (matched with its query first, then without it) gets `reply`.
    void serve(const std::string& target, HttpReply reply);
    // The requests for `target` get these replies in turn; the last one repeats.
    void serve_in_turn(const std::string& target, std::vector<HttpReply> replies);
    // Shorthand for a 200 reply with this body.
    void serve_text(const std::string& target, const std::string& body);
    // A target with no reply of its own is looked up as a file under `folder` (no "..").
    void serve_folder(const std::string& folder);
    // Targets without a reply answer 404.

    std::vector<HttpRequest> requests() const;
    // How many requests asked for `target` (exactly as sent).
    int count(const std::string& target) const;

    // Ends stalls and closes the listener; called by the destructor.
    void stop();

private:
    void accept_loop();
    void answer(int connection);
    bool pick_reply(const std::string& target, HttpReply& reply);
    bool wait_stopping(double seconds);

    int listener = -1;
    int listen_port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex lock;
    std::condition_variable stop_signal;
    std::map<std::string, std::vector<HttpReply>> replies;
    std::map<std::string, std::size_t> turns;
    std::string folder;
    std::vector<HttpRequest> seen;
    std::thread acceptor;
    std::vector<std::thread> workers;
};

} // namespace fl3test
