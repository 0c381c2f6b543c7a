// The fake game: a stand-in for a game's own program in tests. It answers "--status", "--setup"
// tasks, "--update" "--to" and plain starts as its script says, logs its arguments and what it
// reads on its standard input, and carries a version stamp in its file. It spells the protocol's
// words itself rather than sharing the launcher's constants, so a slip on either side shows.
//
// Where things are (P is this program's own file, as /proc/self/exe names it; N its file name):
//   script   FL3_FAKE_GAME_DIR/N.script when that variable is set, else P.script
//   log      the script's path + ".log" (appended to; the script need not exist)
//   version  the script's path + ".version" once an update or a helper set one, else the stamp
//
// The script: one action per line, in sections. Blank lines and lines starting with '#' are
// skipped. The section run is chosen by the arguments:
//   [status]           "--status" ...
//   [setup --describe] "--setup" "--describe" ...  (the first task word; [setup] for any other)
//   [update]           "--update" ...
//   [run]              anything else (a started game)
// Outside any section: "game NAME" (the identity in the default status answer, "ferro3").
// A mode without a section does the default: status prints
//   {"kit":1,"game":"${game}","version":"${version}","files":{"state":"ready"}}
// setup prints {"done":true,"ok":true}, update prints {"done":true,"ok":true,"version":"${to}"}
// and sets the version to ${to}; run does nothing. Every mode then exits 0.
//
// Actions (${version}, ${to} and ${game} in texts are replaced):
//   print TEXT        TEXT and a line feed on standard output
//   print-crlf TEXT   TEXT, a carriage return and a line feed
//   put TEXT          TEXT without a line feed
//   error TEXT        TEXT and a line feed on standard error
//   sleep MS          wait, reading standard input (see on-cancel)
//   hang              wait until killed or cancelled
//   await PATH        wait as sleep does until PATH exists (at most two minutes): the test's go-ahead
//   exit CODE         end with that code (the default at the end of a section is 0)
//   crash             abort (the launcher sees a signal death)
//   close-input       close standard input
//   set-version V     remember V as the version
//   touch PATH        create an empty file;  remove PATH: remove a file
//   spawn-helper PATH WHEN V
//                     create PATH, then leave a detached helper behind that sets the version to V
//                     ("-": unchanged) and removes PATH after WHEN: a number of ms, or a path the
//                     helper waits for until it exists (at most two minutes)
//   status-file TEXT  TEXT and a line feed, as a new file at the ready file's path + ".status"
//   ready-file        create the ready file (the path after "--ready-file") as a new file
//   await-text PATH TEXT
//                     wait as await does until the file PATH holds TEXT (at most two minutes)
//   on-cancel ACTION  run ACTION (in the order given) once "cancel" arrives on standard input
//                     while waiting; a section without on-cancel lines ignores "cancel"
//
// The log: one line per event, fields separated by tabs, with '\', tab, line feed and carriage
// return written as \\, \t, \n and \r:
//   run  PID  PROGRAM  ARG...
//   input  PID  LINE
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

// The stamp with room for 63 bytes of version; tests rewrite the version in a copy of this file.
extern "C" __attribute__((used)) const char fake_game_stamp[20 + 64] = "FL3-PROGRAM-VERSION:1.0.0";

namespace {

struct Action {
    std::string verb;
    std::string text;
};

struct Script {
    std::string game = "ferro3";
    std::vector<Action> actions;
    std::vector<Action> on_cancel;
    bool found = false;
};

struct State {
    std::string own_path;
    std::string script_path;
    std::string log_path;
    std::string version_path;
    std::string to;
    std::string ready; // the path after "--ready-file"
    std::string game;
    bool input_open = true;
    std::string pending_input;
    std::vector<Action> on_cancel;
};

State state;

std::string escaped(const std::string& text)
{
    std::string out;
    for (char byte : text) {
        switch (byte) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += byte;
            break;
        }
    }
    return out;
}

void log_line(const std::string& line)
{
    int fd = open(state.log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    std::string whole = line + "\n";
    // One write per line, so runs that log at once never cut into each other's lines.
    ssize_t ignored = write(fd, whole.data(), whole.size());
    (void)ignored;
    close(fd);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The version stamped into this program's own file: the first marker followed by 1 to 63
// printable bytes and a zero byte.
std::string own_stamp()
{
    std::string bytes = read_file(state.own_path);
    std::string marker = std::string("FL3-PROGRAM") + "-VERSION:";
    for (std::size_t at = bytes.find(marker); at != std::string::npos; at = bytes.find(marker, at + 1)) {
        std::size_t start = at + marker.size();
        std::size_t zero = bytes.find('\0', start);
        if (zero == std::string::npos)
            break;
        bool valid = zero > start && zero - start <= 63;
        for (std::size_t i = start; valid && i < zero; ++i)
            valid = bytes[i] > 0x20 && bytes[i] < 0x7F;
        if (valid)
            return bytes.substr(start, zero - start);
    }
    return "";
}

std::string current_version()
{
    std::string kept = read_file(state.version_path);
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r'))
        kept.pop_back();
    return kept.empty() ? own_stamp() : kept;
}

std::string expand(std::string text)
{
    const std::pair<const char*, std::string> names[] = {
        {"${version}", ""}, {"${to}", state.to}, {"${game}", state.game}};
    for (const auto& [name, fixed] : names) {
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
            std::string value = std::strcmp(name, "${version}") == 0 ? current_version() : fixed;
            text.replace(at, std::strlen(name), value);
            at += value.size();
        }
    }
    return text;
}

void write_out(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        done += static_cast<std::size_t>(wrote);
    }
}

void set_version(const std::string& version)
{
    std::ofstream out(state.version_path, std::ios::binary | std::ios::trunc);
    out << version;
}

long long now_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void run_actions(const std::vector<Action>& actions);

// Reads what standard input holds, logging each line; true once "cancel" arrived.
bool take_input(int timeout_ms)
{
    if (!state.input_open) {
        if (timeout_ms > 0) {
            timespec pause{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
            nanosleep(&pause, nullptr);
        }
        return false;
    }
    pollfd watch{0, POLLIN, 0};
    int ready = poll(&watch, 1, timeout_ms);
    if (ready <= 0)
        return false;
    char buffer[4096];
    ssize_t got = read(0, buffer, sizeof buffer);
    if (got <= 0) {
        state.input_open = false;
        if (!state.pending_input.empty())
            log_line("input\t" + std::to_string(getpid()) + "\t" + escaped(state.pending_input));
        state.pending_input.clear();
        return false;
    }
    state.pending_input.append(buffer, static_cast<std::size_t>(got));
    bool cancel = false;
    std::size_t end = 0;
    while ((end = state.pending_input.find('\n')) != std::string::npos) {
        std::string line = state.pending_input.substr(0, end);
        state.pending_input.erase(0, end + 1);
        log_line("input\t" + std::to_string(getpid()) + "\t" + escaped(line));
        cancel = cancel || line == "cancel";
    }
    return cancel;
}

bool exists(const std::string& path) { return !path.empty() && access(path.c_str(), F_OK) == 0; }

constexpr long long await_limit_ms = 120000;

// Waits `ms` (for ever when negative), or until `go` exists when it is not empty.
void wait_for(long long ms, const std::string& go = "")
{
    long long until = ms < 0 ? -1 : now_ms() + ms;
    for (;;) {
        if (exists(go))
            return;
        long long left = until < 0 ? 50 : until - now_ms();
        if (left <= 0)
            return;
        if (!go.empty() && left > 5)
            left = 5;
        if (take_input(static_cast<int>(left < 50 ? left : 50)) && !state.on_cancel.empty()) {
            std::vector<Action> cancel = state.on_cancel;
            state.on_cancel.clear();
            run_actions(cancel);
            std::exit(0);
        }
    }
}

void finish(int code)
{
    // Log whatever input already came before ending.
    while (state.input_open && take_input(0)) {}
    std::exit(code);
}

void spawn_helper(const std::string& text)
{
    std::istringstream words(text);
    std::string path;
    std::string when;
    std::string version;
    words >> path >> when >> version;
    const bool awaits = !when.empty() && when[0] == '/';
    std::ofstream(path).put('\n');
    pid_t child = fork();
    if (child != 0) {
        if (child > 0)
            waitpid(child, nullptr, 0);
        return;
    }
    // The helper outlives the game: a second fork leaves it to the system, with no pipes of ours.
    setsid();
    if (fork() != 0)
        _exit(0);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (awaits) {
        for (long long waited = 0; waited < await_limit_ms && !exists(when); waited += 5) {
            timespec pause{0, 5000000L};
            nanosleep(&pause, nullptr);
        }
    } else {
        long long ms = std::atoll(when.c_str());
        timespec pause{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
        nanosleep(&pause, nullptr);
    }
    if (version != "-" && !version.empty())
        set_version(version);
    unlink(path.c_str());
    _exit(0);
}

// A game makes its ready and status files new and never through a link, as a real one must.
void create_new(const std::string& path, const std::string& text)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        write_out(2, "fake game: cannot create " + path + ": " + std::strerror(errno) + "\n");
        return;
    }
    write_out(fd, text);
    close(fd);
}

bool holds_text(const std::string& path, const std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str().find(text) != std::string::npos;
}

void await_text(const std::string& words)
{
    const std::size_t space = words.find(' ');
    const std::string path = words.substr(0, space);
    const std::string text = space == std::string::npos ? "" : words.substr(space + 1);
    for (long long waited = 0; waited < await_limit_ms && !holds_text(path, text); waited += 5)
        wait_for(5);
}

void run_action(const Action& action)
{
    const std::string text = expand(action.text);
    if (action.verb == "print")
        write_out(1, text + "\n");
    else if (action.verb == "print-crlf")
        write_out(1, text + "\r\n");
    else if (action.verb == "put")
        write_out(1, text);
    else if (action.verb == "error")
        write_out(2, text + "\n");
    else if (action.verb == "sleep")
        wait_for(std::atoll(text.c_str()));
    else if (action.verb == "hang")
        wait_for(-1);
    else if (action.verb == "await")
        wait_for(await_limit_ms, text);
    else if (action.verb == "await-text")
        await_text(text);
    else if (action.verb == "status-file")
        create_new(state.ready + ".status", text + "\n");
    else if (action.verb == "ready-file")
        create_new(state.ready, "");
    else if (action.verb == "exit")
        finish(std::atoi(text.c_str()));
    else if (action.verb == "crash")
        std::abort();
    else if (action.verb == "close-input") {
        close(0);
        state.input_open = false;
    } else if (action.verb == "set-version")
        set_version(text);
    else if (action.verb == "touch")
        std::ofstream(text).put('\n');
    else if (action.verb == "remove")
        unlink(text.c_str());
    else if (action.verb == "spawn-helper")
        spawn_helper(text);
    else
        write_out(2, "fake game: unknown action " + action.verb + "\n");
}

void run_actions(const std::vector<Action>& actions)
{
    for (const Action& action : actions)
        run_action(action);
}

Script read_script(const std::string& section)
{
    Script script;
    std::ifstream in(state.script_path, std::ios::binary);
    std::string line;
    std::string current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[' && line.back() == ']') {
            current = line.substr(1, line.size() - 2);
            script.found = script.found || current == section;
            continue;
        }
        std::size_t space = line.find(' ');
        Action action{line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1)};
        if (current.empty()) {
            if (action.verb == "game")
                script.game = action.text;
            continue;
        }
        if (current != section)
            continue;
        if (action.verb == "on-cancel") {
            std::size_t inner = action.text.find(' ');
            script.on_cancel.push_back(
                {action.text.substr(0, inner), inner == std::string::npos ? "" : action.text.substr(inner + 1)});
        } else {
            script.actions.push_back(action);
        }
    }
    return script;
}

bool has_section(const std::string& section)
{
    std::ifstream in(state.script_path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "[" + section + "]")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    char own[4096];
    ssize_t length = readlink("/proc/self/exe", own, sizeof own - 1);
    state.own_path = length > 0 ? std::string(own, static_cast<std::size_t>(length)) : argv[0];
    std::string file_name = state.own_path.substr(state.own_path.find_last_of('/') + 1);
    const char* folder = std::getenv("FL3_FAKE_GAME_DIR");
    state.script_path = folder != nullptr && *folder != '\0' ? std::string(folder) + "/" + file_name + ".script"
                                                             : state.own_path + ".script";
    state.log_path = state.script_path + ".log";
    state.version_path = state.script_path + ".version";

    std::vector<std::string> args(argv + 1, argv + argc);
    std::string record = "run\t" + std::to_string(getpid()) + "\t" + escaped(state.own_path);
    for (const std::string& arg : args)
        record += "\t" + escaped(arg);
    log_line(record);
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--to")
            state.to = args[i + 1];
        else if (args[i] == "--ready-file")
            state.ready = args[i + 1];

    std::string mode = args.empty() ? "run" : args[0];
    std::string section = "run";
    if (mode == "--status")
        section = "status";
    else if (mode == "--update")
        section = "update";
    else if (mode == "--setup") {
        section = "setup";
        if (args.size() > 1 && has_section("setup " + args[1]))
            section = "setup " + args[1];
    }
    Script script = read_script(section);
    state.game = script.game;
    state.on_cancel = script.on_cancel;
    if (!script.found) {
        if (section == "status")
            script.actions = {
                {"print", R"({"kit":1,"game":"${game}","version":"${version}","files":{"state":"ready"}})"}};
        else if (section.rfind("setup", 0) == 0)
            script.actions = {{"print", R"({"done":true,"ok":true})"}};
        else if (section == "update")
            script.actions = {{"print", R"({"done":true,"ok":true,"version":"${to}"})"}, {"set-version", "${to}"}};
    }
    run_actions(script.actions);
    finish(0);
}
