/*
 * Serves HTTP/1.1 on a loopback port for tests. An acceptor thread starts a worker per connection,
 * and each worker reads the request head, records it, picks a reply and sends it. Replies are set
 * per target as a list handed out in turn, else a file under the served folder answers, else 404.
 * A reply can honour byte ranges, throttle, stall, stop its body early or end with a reset. One
 * mutex guards replies, turns, the request record and the workers, and a condition variable wakes
 * waiting workers on stop.
 */
#include "support/http_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fl3test {

namespace {

std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Leading spaces and tabs are cut. At the end a carriage return is cut as well.
std::string trim(const std::string& text)
{
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

const char* reason_of(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. A failed or zero send returns false with
// the rest unsent.
bool send_all(int connection, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t sent = send(connection, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Reads the request head (up to the blank line); false when the client went away first, took
// longer than 5 s, or the server is stopping.
bool read_head(int connection, std::string& head, const std::atomic<bool>& stopping)
{
    char buffer[4096];
    int waited_ms = 0;
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd waiting{connection, POLLIN, 0};
        // Polls in 50 ms steps so a stop is seen quickly. Only idle steps count toward the 5 s
        // limit, so a client that sends slowly but steadily is not cut off.
        int ready = poll(&waiting, 1, 50);
        if (ready < 0 || stopping || waited_ms > 5000)
            return false;
        if (ready == 0) {
            waited_ms += 50;
            continue;
        }
        ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        head.append(buffer, static_cast<std::size_t>(got));
        // A head over 64 KiB that still lacks its blank line ends the request.
        if (head.size() > 65536)
            return false;
    }
    return true;
}

// The request line splits at its first two spaces into method and target. Header names are trimmed
// and lowercased, and reading stops at the first empty line.
HttpRequest parse_head(const std::string& head)
{
    HttpRequest request;
    std::size_t line_end = head.find("\r\n");
    std::string first = head.substr(0, line_end);
    std::size_t space = first.find(' ');
    std::size_t second = first.find(' ', space + 1);
    request.method = first.substr(0, space);
    request.target = first.substr(space + 1, second - space - 1);
    std::size_t pos = line_end + 2;
    while (pos < head.size()) {
        std::size_t end = head.find("\r\n", pos);
        if (end == std::string::npos || end == pos)
            break;
        std::string line = head.substr(pos, end - pos);
        std::size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.headers.emplace(lower(trim(line.substr(0, colon))), trim(line.substr(colon + 1)));
        pos = end + 2;
    }
    return request;
}

// "bytes=N-" or "bytes=N-M"; false for any other form.
bool parse_range(const std::string& value, std::uint64_t& first, std::uint64_t& last, bool& open_end)
{
    // "bytes=100-" gives first 100 with an open end, and "bytes=100-199" gives last 199.
    // "bytes=-500" fails because the dash follows the prefix directly, and stoull's exceptions on
    // bad numbers become false.
    if (value.compare(0, 6, "bytes=") != 0)
        return false;
    std::size_t dash = value.find('-', 6);
    if (dash == std::string::npos || dash == 6)
        return false;
    try {
        first = std::stoull(value.substr(6, dash - 6));
        open_end = dash + 1 == value.size();
        last = open_end ? 0 : std::stoull(value.substr(dash + 1));
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace

std::string HttpRequest::header(const std::string& lower_name) const
{
    auto found = headers.find(lower_name);
    return found == headers.end() ? std::string() : found->second;
}

HttpServer::HttpServer()
{
    // A client that goes away mid-body must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reports for url().
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 64) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "the test server cannot listen on 127.0.0.1";
        // No acceptor thread is started when listening fails.
        return;
    }
    listen_port = ntohs(address.sin_port);
    acceptor = std::thread([this] { accept_loop(); });
}

HttpServer::~HttpServer() { stop(); }

// stopping is set under the lock so a waiting worker cannot miss it, then every stalled or
// throttled worker is woken. The acceptor is joined before the worker list is taken, so no worker
// is added after the swap.
void HttpServer::stop()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    stop_signal.notify_all();
    if (acceptor.joinable())
        acceptor.join();
    std::vector<std::thread> running;
    {
        std::lock_guard<std::mutex> guard(lock);
        running.swap(workers);
    }
    for (std::thread& worker : running)
        worker.join();
    // A second stop, as from the destructor, does nothing more: the acceptor is no longer
    // joinable, the list is empty and the listener is -1.
    if (listener >= 0) {
        close(listener);
        listener = -1;
    }
}

std::string HttpServer::url(const std::string& target) const
{
    return "http://127.0.0.1:" + std::to_string(listen_port) + target;
}

void HttpServer::serve(const std::string& target, HttpReply reply) { serve_in_turn(target, {std::move(reply)}); }

// Serving a target again replaces its list and restarts its turns at the first reply.
void HttpServer::serve_in_turn(const std::string& target, std::vector<HttpReply> list)
{
    std::lock_guard<std::mutex> guard(lock);
    replies[target] = std::move(list);
    turns[target] = 0;
}

void HttpServer::serve_text(const std::string& target, const std::string& body)
{
    HttpReply reply;
    reply.body = body;
    serve(target, std::move(reply));
}

void HttpServer::serve_folder(const std::string& root)
{
    std::lock_guard<std::mutex> guard(lock);
    folder = root;
}

std::vector<HttpRequest> HttpServer::requests() const
{
    std::lock_guard<std::mutex> guard(lock);
    return seen;
}

int HttpServer::count(const std::string& target) const
{
    std::lock_guard<std::mutex> guard(lock);
    int n = 0;
    for (const HttpRequest& request : seen)
        n += request.target == target ? 1 : 0;
    return n;
}

void HttpServer::accept_loop()
{
    while (!stopping) {
        pollfd waiting{listener, POLLIN, 0};
        // A 20 ms poll lets the loop check stopping between connections.
        if (poll(&waiting, 1, 20) <= 0)
            continue;
        int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Holding the lock keeps stop from swapping the list while a worker is added.
        std::lock_guard<std::mutex> guard(lock);
        workers.emplace_back([this, connection] {
            answer(connection);
            close(connection);
        });
    }
}

// Tries the exact target, then the target without its query string. A turn past the list's end
// repeats the last reply: with two replies, the third and later requests get the second.
bool HttpServer::pick_reply(const std::string& target, HttpReply& reply)
{
    std::lock_guard<std::mutex> guard(lock);
    auto found = replies.find(target);
    if (found == replies.end())
        found = replies.find(target.substr(0, target.find('?')));
    if (found != replies.end()) {
        std::size_t& turn = turns[found->first];
        reply = found->second[turn < found->second.size() ? turn : found->second.size() - 1];
        ++turn;
        return true;
    }
    std::string path = target.substr(0, target.find('?'));
    // A path containing ".." is refused. Otherwise the path is appended to the folder as given,
    // and it must name a regular file.
    if (!folder.empty() && path.find("..") == std::string::npos) {
        struct stat info {};
        std::string file = folder + path;
        if (stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            reply = HttpReply();
            reply.file = file;
            return true;
        }
    }
    return false;
}

bool HttpServer::wait_stopping(double seconds)
{
    std::unique_lock<std::mutex> guard(lock);
    // True means the wait ended because the server is stopping, not because the time ran out.
    return stop_signal.wait_for(guard, std::chrono::duration<double>(seconds), [this] { return stopping.load(); });
}

void HttpServer::answer(int connection)
{
    std::string head;
    if (!read_head(connection, head, stopping))
        return;
    HttpRequest request = parse_head(head);
    {
        std::lock_guard<std::mutex> guard(lock);
        // Recorded before a reply is chosen, so count() includes requests answered with 404.
        seen.push_back(request);
    }

    HttpReply reply;
    if (!pick_reply(request.target, reply)) {
        reply = HttpReply();
        reply.status = 404;
        reply.body = "not found\n";
    }
    // Without cut_at, a stall delays the whole reply, and a stop during it closes the connection
    // unanswered. With cut_at set, the stall comes after the cut body instead.
    if (reply.stall_seconds > 0 && reply.cut_at < 0 && wait_stopping(reply.stall_seconds))
        return;

    int file = -1;
    std::uint64_t size = reply.body.size();
    if (!reply.file.empty()) {
        file = open(reply.file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        // A file that cannot be opened or examined closes the connection with no reply.
        if (file < 0 || fstat(file, &info) != 0) {
            if (file >= 0)
                close(file);
            return;
        }
        size = static_cast<std::uint64_t>(info.st_size);
    }
    // Closes the file on every return below.
    struct CloseFile {
        int fd;
        ~CloseFile()
        {
            if (fd >= 0)
                close(fd);
        }
    } close_file{file};

    int status = reply.status;
    std::uint64_t first = 0;
    // last is the final byte index. An empty body gives 0, which the length below treats as no
    // bytes.
    std::uint64_t last = size == 0 ? 0 : size - 1;
    std::string extra;
    std::uint64_t range_first = 0, range_last = 0;
    bool open_end = true;
    // Only a 200 reply that allows ranges takes one. For 1000 bytes, "bytes=200-" gives 206 with
    // 200-999/1000, and "bytes=200-299" gives 200-299. A last past the end is cut to 999, and
    // "bytes=1000-" gives 416.
    if (status == 200 && reply.honour_range &&
        parse_range(request.header("range"), range_first, range_last, open_end)) {
        if (range_first >= size) {
            status = 416;
            extra = "Content-Range: bytes */" + std::to_string(size) + "\r\n";
        } else {
            status = 206;
            first = range_first;
            if (!open_end && range_last < last)
                last = range_last;
            extra = "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                    std::to_string(size) + "\r\n";
        }
    }
    // For example, a range of 200-299 gives a length of 100, while 416 and an empty body give 0.
    std::uint64_t length = (status == 416 || size == 0) ? 0 : last - first + 1;
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason_of(status) + "\r\n";
    // With no_length the head has no Content-Length, so only the close marks the body's end.
    if (!reply.no_length)
        out += "Content-Length: " + std::to_string(length) + "\r\n";
    out += "Connection: close\r\nAccept-Ranges: bytes\r\n";
    out += extra;
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    // HEAD and 416 end after the head.
    if (!send_all(connection, out.data(), out.size()) || request.method == "HEAD" || status == 416)
        return;

    std::uint64_t to_send = length;
    if (reply.cut_at >= 0 && static_cast<std::uint64_t>(reply.cut_at) < to_send)
        to_send = static_cast<std::uint64_t>(reply.cut_at);
    std::uint64_t sent = 0;
    auto started = std::chrono::steady_clock::now();
    // Throttled replies go in 16 KiB pieces so pacing stays fine, and others go in 1 MiB pieces.
    const std::uint64_t piece = reply.bytes_per_second > 0 ? 16384 : 1 << 20;
    while (sent < to_send && !stopping) {
        std::uint64_t n = std::min<std::uint64_t>(piece, to_send - sent);
        if (file >= 0) {
            off_t offset = static_cast<off_t>(first + sent);
            // sendfile may send fewer bytes than asked, so the count actually sent is what
            // advances.
            ssize_t done = sendfile(connection, file, &offset, n);
            if (done <= 0)
                return;
            n = static_cast<std::uint64_t>(done);
        } else if (!send_all(connection, reply.body.data() + first + sent, n)) {
            return;
        }
        sent += n;
        if (reply.bytes_per_second > 0) {
            // Each piece waits until the time the rate allows for all bytes sent so far: 32768
            // bytes at 16384 per second are due 2 s after the start. A stop during the wait ends
            // the reply.
            auto due = started + std::chrono::duration<double>(double(sent) / double(reply.bytes_per_second));
            std::unique_lock<std::mutex> guard(lock);
            if (stop_signal.wait_until(guard, due, [this] { return stopping.load(); }))
                return;
        }
    }
    if (reply.cut_at >= 0 && reply.reset) {
        // A reset throws away what is still queued to send: wait until the client has
        // acknowledged every byte sent. What it received stays readable for it after the reset.
        auto acknowledged = [&] {
            int unsent = 0;
            return ioctl(connection, SIOCOUTQ, &unsent) != 0 || unsent == 0 || stopping.load();
        };
        // The wait is capped at two minutes, and a failing SIOCOUTQ query counts as acknowledged.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!acknowledged() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        linger hard{1, 0}; // closing now sends a reset
        setsockopt(connection, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        return;
    }
    // A cut reply without a reset can hold the connection open, with the body short, before it
    // closes.
    if (reply.cut_at >= 0 && reply.stall_seconds > 0)
        wait_stopping(reply.stall_seconds);
}

} // namespace fl3test
