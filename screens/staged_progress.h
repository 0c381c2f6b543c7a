// The job meter: one planned chain of downloads and setting-up steps followed across the jobs
// that carry it out, composed into one progress line on request.
// Stand-in until the screens land: the interface is complete, the bodies (screens_least.cpp)
// only keep the numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdlfe {

struct StepPlan {
    std::string name;  // "game:" or "original:" or "setup:" and a game key, or "launcher"
    std::string label; // what the step is, in the player's words
    std::uint64_t expected = 0;
    bool by_fraction = false; // a setup step reports a fraction, a download step bytes
};

struct ProgressLine {
    double fraction = 0;
    std::string text;
    std::string detail;
};

class StagedProgress {
public:
    struct Step {
        std::string name;
        std::string label;
        std::uint64_t expected = 0;
        bool by_fraction = false;
        std::uint64_t done = 0;
        bool finished = false;
        bool left_out = false;
        double fraction = 0;
    };
    struct Sample {
        double time = 0;
        std::uint64_t bytes = 0;
    };

    StagedProgress(std::string title, std::vector<StepPlan> plan);

    bool has_step(const std::string& name) const;
    void set_bytes(const std::string& name, std::uint64_t bytes, double t);
    void set_stage(const std::string& name, const std::string& text, double fraction, double t);
    void leave_out(const std::string& name, const std::string& note);
    void finish_step(const std::string& name);
    std::uint64_t bytes_done() const;
    std::uint64_t bytes_total() const;
    ProgressLine line(double t) const;

    std::string title;
    std::vector<Step> steps;
    int current = -1;
    std::string stage_text;
    std::string note;
    std::vector<Sample> samples;
    double first_bytes_time = -1;
    double last_bytes_time = -1;

private:
    Step* find(const std::string& name);
    const Step* find(const std::string& name) const;
    void add_sample(double t);
};

} // namespace sdlfe
