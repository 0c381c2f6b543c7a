// The job meter: one planned chain of downloads and setting-up steps (a game's release, its original
// game files, setting them up, the launcher's own update) followed across the jobs that carry it
// out, composed into one progress line: the bar's fraction, a text and a detail. Passive and main
// thread only: the planners build it, the frame loop feeds it from the running job, the page model
// reads its line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdlfe {

// One planned step as the planners hand it over.
struct StepPlan {
    std::string name;           // "game:" + key, "original:" + key, "setup:" + key, or "launcher"
    std::string label;          // what the step is, in the player's words
    std::uint64_t expected = 0; // bytes the step downloads; 0 when not known
    bool by_fraction = false;   // a setup step: it reports a fraction, not bytes
};

// The meter's composed line.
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
        bool left_out = false; // dropped from every sum; later calls ignore it
        double fraction = 0;
    };

    struct Sample {
        double time = 0;
        std::uint64_t bytes = 0;
    };

    StagedProgress(std::string title, std::vector<StepPlan> plan);

    // Times are seconds on the caller's clock. Every call that takes a name ignores a name that is
    // not planned and a step that was left out.
    bool has_step(const std::string& name) const;
    void set_bytes(const std::string& name, std::uint64_t bytes, double t);
    void set_stage(const std::string& name, const std::string& text, double fraction, double t);
    void leave_out(const std::string& name, const std::string& note);
    void finish_step(const std::string& name);

    std::uint64_t bytes_done() const;
    std::uint64_t bytes_total() const;
    ProgressLine line(double t) const;

    // The meter's state, in the order the planners and the page model think of it.
    std::string title;
    std::vector<Step> steps;
    int current = -1;             // index of the current step; -1 until a step is reported
    std::string stage_text;       // the stage last reported for the current step; empty while bytes come
    std::string note;             // why the last step was left out; cleared when another step becomes current
    std::vector<Sample> samples;  // oldest first, spanning the last bar_speed_seconds
    double first_bytes_time = -1; // first change of the bytes since the current step began
    double last_bytes_time = -1;  // the step's start, moved to every later change of the bytes

private:
    // The first step of that name, byte for byte; -1 (null) when none or when it was left out.
    int index_of(const std::string& name) const;
    Step* find(const std::string& name);
    void make_current(Step& step, double t);
    void add_sample(double t);
};

} // namespace sdlfe
