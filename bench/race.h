// The benchmarks' timing: contenders run in interleaved rounds, and each round's wall time and CPU
// time are kept. CPU time counts this process's threads and the child processes it waited for
// (a command run through the shell counts with everything it started), so it is the stable figure
// on a machine that other work keeps busy; wall time swings with that work.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// CPU seconds used so far by this process and by the children it has waited for.
inline double cpu_seconds()
{
    auto seconds = [](const rusage& use) {
        return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
               static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    };
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return seconds(self) + seconds(children);
}

// The machine's load averages ("1.20 0.95 0.80"), to print beside every figure.
inline std::string load_average()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct Contender {
    std::string name;
    std::function<bool()> run;
    std::vector<double> wall; // seconds per round
    std::vector<double> cpu;  // CPU seconds per round

    static double median_of(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        const std::size_t mid = values.size() / 2;
        return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    }
    double best() const { return wall.empty() ? 0 : *std::min_element(wall.begin(), wall.end()); }
    double slowest() const { return wall.empty() ? 0 : *std::max_element(wall.begin(), wall.end()); }
    double median() const { return median_of(wall); }
    double cpu_median() const { return median_of(cpu); }
};

// Runs every contender once per round, in turn, each after `before` (not timed); false at the
// first contender that fails.
inline bool race(std::vector<Contender>& contenders, int rounds, const std::function<void()>& before)
{
    std::printf("load before: %s\n", load_average().c_str());
    for (int round = 0; round < rounds; ++round) {
        for (Contender& contender : contenders) {
            if (before)
                before();
            const double cpu_start = cpu_seconds();
            const Clock::time_point start = Clock::now();
            if (!contender.run()) {
                std::fprintf(stderr, "%s failed\n", contender.name.c_str());
                return false;
            }
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            const double cpu = cpu_seconds() - cpu_start;
            contender.wall.push_back(seconds);
            contender.cpu.push_back(cpu);
            std::printf("  round %d  %-36s %8.3f s  cpu %8.3f s\n", round + 1, contender.name.c_str(), seconds, cpu);
            std::fflush(stdout);
        }
    }
    std::printf("load after: %s\n", load_average().c_str());
    return true;
}

// Prints one contender's figures and ours/theirs: wall time (median and best of the rounds) and
// CPU time (median), with the targets beside them.
inline void print_ratio(const Contender& ours, const Contender& theirs, double wall_target, double cpu_target = 0)
{
    for (const Contender* one : {&ours, &theirs})
        std::printf("%-36s best %7.3f  median %7.3f  slowest %7.3f s  cpu median %7.3f s\n", one->name.c_str(),
                    one->best(), one->median(), one->slowest(), one->cpu_median());
    std::printf("ours / %s: wall %.3f (best %.3f, target at most %.2f), cpu %.3f", theirs.name.c_str(),
                ours.median() / theirs.median(), ours.best() / theirs.best(), wall_target,
                ours.cpu_median() / theirs.cpu_median());
    if (cpu_target > 0)
        std::printf(" (target at most %.2f)", cpu_target);
    std::printf("\n");
}

} // namespace bench
