// The launcher's window: how long from the process start to its first frame (with a fake game
// answering "--status" for each game the launcher knows), against a bare SDL program that opens a
// window and presents one frame, in the same run and interleaved; then the CPU share of a still
// window over 10 s (CPU time from /proc over wall time) and that run's peak resident memory.
// Targets: the first frame within 300 ms, a still window under 0.5 % of one core, 60 MB at most.
//
//   bench_launcher_window [rounds]
// The video driver is the environment's (SDL_VIDEODRIVER, DISPLAY); without a display it is
// SDL's offscreen driver.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const fs::path build_dir = FL3_BENCH_BUILD_DIR;

// A child with its own environment, standard output to a file. The file of an earlier round is removed
// first: the child truncates it only once it runs, and until then the caller would find the old round's
// line in it and time nothing.
pid_t spawn(const std::string& program, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& env, const fs::path& out)
{
    std::error_code ignored;
    fs::remove(out, ignored);
    std::vector<std::string> argv_text = {program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<std::string> env_text;
    for (const auto& [name, value] : env)
        env_text.push_back(name + "=" + value);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        std::vector<char*> argv;
        for (std::string& a : argv_text)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env_text)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Milliseconds from the spawn until the file holds the line, or -1 after 60 s.
double until_line(const Clock::time_point start, const fs::path& file, const std::string& line)
{
    while (Clock::now() - start < std::chrono::seconds(60)) {
        if (read_text(file).find(line) != std::string::npos)
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return -1;
}

// utime + stime of a process in seconds.
double cpu_seconds(pid_t pid)
{
    const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Peak resident memory in MB (VmHWM).
double peak_mb(pid_t pid)
{
    std::istringstream status(read_text("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

void end(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

std::string load()
{
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path root = fs::temp_directory_path() / ("fl3-bench-window-" + std::to_string(getpid()));
    fs::create_directories(root / "games");
    std::map<std::string, std::string> env = {
        {"PATH", "/usr/bin:/bin"},
        {"HOME", (root / "home").string()},
        {"TMPDIR", (root / "tmp").string()},
        {"XDG_CONFIG_HOME", (root / "config").string()},
        {"XDG_DATA_HOME", (root / "data").string()},
        {"SDL_AUDIODRIVER", "dummy"},
    };
    for (const char* name : {"home", "tmp", "config", "data"})
        fs::create_directories(root / name);
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A display started by xvfb-run (or a desktop session) admits only holders of its cookie.
    for (const char* passed : {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        if (const char* value = std::getenv(passed))
            env[passed] = value;
    env["SDL_VIDEODRIVER"] = driver ? driver : (display ? "x11" : "offscreen");

    // A fake game answering "--status" for each game the launcher is given a program for.
    const std::vector<std::pair<const char*, const char*>> games = {
        {"FL3_GAME_BIN", "fl3"},  {"FL3_JF_BIN", "jf"},   {"FL3_FL1_BIN", "fl1"},
        {"FL3_FL1R_BIN", "fl1r"}, {"FL3_EWK_BIN", "ewk"}, {"FL3_EWKRM_BIN", "ewkrm"},
    };
    for (const auto& [variable, key] : games) {
        const fs::path program = root / "games" / key / (std::string(key) + ".exe");
        fs::create_directories(program.parent_path());
        fs::copy_file(build_dir / "tests" / "fake_game", program, fs::copy_options::overwrite_existing);
        env[variable] = program.string();
    }

    const std::string launcher = (build_dir / "fl3launcher").string();
    const std::string reference = (build_dir / "bench" / "bench_window_reference").string();
    std::vector<double> launcher_ms;
    std::vector<double> reference_ms;
    double launcher_peak = 0;
    double reference_peak = 0;
    // Peak resident memory of an ended child in MB.
    auto wait_peak = [](pid_t pid) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        return static_cast<double>(usage.ru_maxrss) / 1024.0;
    };
    std::map<std::string, std::string> timed = env;
    timed["FL3_LAUNCHER_FRAMES"] = "1";
    for (int round = 0; round < rounds; ++round) {
        const fs::path write_dir = root / ("wd" + std::to_string(round));
        auto start = Clock::now();
        pid_t pid = spawn(launcher, {"--write-dir", write_dir.string()}, timed, root / "launcher.out");
        launcher_ms.push_back(until_line(start, write_dir / "fl3launcher.log", "fl3: launcher: first frame shown"));
        if (launcher_ms.back() < 0) {
            std::printf("the launcher showed no frame within 60 s; see %s\n", (write_dir / "fl3launcher.log").c_str());
            end(pid);
            return 1;
        }
        launcher_peak = std::max(launcher_peak, wait_peak(pid));

        start = Clock::now();
        pid = spawn(reference, {}, env, root / "reference.out");
        reference_ms.push_back(until_line(start, root / "reference.out", "first frame shown"));
        if (reference_ms.back() < 0) {
            std::printf("the bare SDL window showed no frame within 60 s\n");
            end(pid);
            return 1;
        }
        reference_peak = std::max(reference_peak, wait_peak(pid));
    }
    std::sort(launcher_ms.begin(), launcher_ms.end());
    std::sort(reference_ms.begin(), reference_ms.end());
    const double launcher_median = launcher_ms[launcher_ms.size() / 2];
    const double reference_median = reference_ms[reference_ms.size() / 2];
    std::printf("video driver %s, load %s\n", env["SDL_VIDEODRIVER"].c_str(), load().c_str());
    std::printf("start to first frame: launcher %.0f ms (best %.0f), bare SDL window %.0f ms (best %.0f), ratio %.2f "
                "(median of %d)\n",
                launcher_median, launcher_ms.front(), reference_median, reference_ms.front(),
                launcher_median / reference_median, rounds);
    std::printf("peak resident memory to the first frame: launcher %.1f MB, bare SDL window %.1f MB\n", launcher_peak,
                reference_peak);

    // A still window: no frame limit; measured from 2 s after its first frame, for 10 s.
    const fs::path write_dir = root / "idle";
    const auto start = Clock::now();
    const pid_t pid = spawn(launcher, {"--write-dir", write_dir.string()}, env, root / "idle.out");
    if (until_line(start, write_dir / "fl3launcher.log", "fl3: launcher: first frame shown") < 0) {
        std::printf("the still window never showed a frame\n");
        end(pid);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double cpu_before = cpu_seconds(pid);
    const auto wall_before = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double cpu = cpu_seconds(pid) - cpu_before;
    const double wall = std::chrono::duration<double>(Clock::now() - wall_before).count();
    const double peak = peak_mb(pid);
    end(pid);
    std::printf("still window: %.2f %% of one core over %.1f s; peak resident memory %.1f MB; load %s\n",
                100.0 * cpu / wall, wall, peak, load().c_str());
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
