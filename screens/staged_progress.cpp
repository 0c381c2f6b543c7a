/*
 * Tracks a job made of named steps and words its progress as one line. The plan fixes the steps.
 * set_bytes and set_stage make a step current and finish every earlier one; leave_out drops a step
 * from the totals and finish_step completes one. Each update adds a timed sample of total bytes
 * done. line(t) turns the steps and samples into a fraction, a text with size, speed and time
 * left, and a detail. All calls share current, stage_text, note, the samples and the times bytes
 * first and last moved, so every t must come from one clock.
 */
#include "screens/staged_progress.h"

#include <algorithm>
#include <cmath>

#include "common/settings.h"
#include "screens/card_texts.h"
#include "screens/progress_texts.h"

namespace sdlfe {

namespace {

// NaN becomes 0 and any other value is clamped to 0..1.
double held(double value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

// Only name, label, expected and by_fraction come from the plan; every other field of a step keeps
// its default.
StagedProgress::StagedProgress(std::string title_, std::vector<StepPlan> plan) : title(std::move(title_))
{
    steps.reserve(plan.size());
    for (StepPlan& p : plan) {
        Step step;
        step.name = std::move(p.name);
        step.label = std::move(p.label);
        step.expected = p.expected;
        step.by_fraction = p.by_fraction;
        steps.push_back(std::move(step));
    }
}

// Only the first step with the name counts, and a left-out step reads as absent, so every setter
// ignores it afterwards.
int StagedProgress::index_of(const std::string& name) const
{
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].name == name)
            return steps[i].left_out ? -1 : static_cast<int>(i);
    }
    return -1;
}

StagedProgress::Step* StagedProgress::find(const std::string& name)
{
    const int index = index_of(name);
    return index < 0 ? nullptr : &steps[static_cast<size_t>(index)];
}

bool StagedProgress::has_step(const std::string& name) const { return index_of(name) >= 0; }

// step must be an element of steps, since its index comes from pointer arithmetic. Updating the
// current step again keeps its stage text and samples. Switching to another step marks each
// earlier kept step finished with at least its expected bytes. It also restarts the text, note,
// samples and timers, with last_bytes_time at t so the wait timer counts from the switch.
void StagedProgress::make_current(Step& step, double t)
{
    const int index = static_cast<int>(&step - steps.data());
    if (index == current)
        return;
    for (int i = 0; i < index; ++i) {
        Step& before = steps[static_cast<size_t>(i)];
        if (before.left_out)
            continue;
        before.finished = true;
        before.done = std::max(before.done, before.expected);
    }
    current = index;
    stage_text.clear();
    note.clear();
    samples.clear();
    first_bytes_time = -1;
    last_bytes_time = t;
}

void StagedProgress::set_bytes(const std::string& name, std::uint64_t bytes, double t)
{
    Step* step = find(name);
    if (step == nullptr)
        return;
    make_current(*step, t);
    // Clears the stage text so the line returns to the byte count. The new count replaces the old
    // one and may go down, as when a download restarts.
    stage_text.clear();
    step->done = bytes;
    add_sample(t);
}

void StagedProgress::set_stage(const std::string& name, const std::string& text, double fraction, double t)
{
    Step* step = find(name);
    if (step == nullptr)
        return;
    make_current(*step, t);
    stage_text = text;
    // A setup step takes the held fraction, and a sized byte step jumps to its expected size; an
    // unsized one keeps its count.
    if (step->by_fraction)
        step->fraction = held(fraction);
    else if (step->expected != 0)
        step->done = step->expected; // checking or unpacking: the download itself is complete
    add_sample(t);
}

void StagedProgress::leave_out(const std::string& name, const std::string& note_)
{
    Step* step = find(name);
    if (step == nullptr)
        return;
    // The step stops counting in the totals and its note replaces the detail. The samples and
    // first_bytes_time restart so the speed does not span the change in totals.
    step->left_out = true;
    step->done = 0;
    note = note_;
    samples.clear();
    first_bytes_time = -1;
}

void StagedProgress::finish_step(const std::string& name)
{
    Step* step = find(name);
    if (step == nullptr)
        return;
    step->finished = true;
    step->done = std::max(step->done, step->expected);
    step->fraction = 1;
}

// Sums byte steps only. A step of unknown size (expected 0) counts all its bytes, and a sized one
// at most its expected size. So when every step is sized, bytes_done never exceeds bytes_total.
std::uint64_t StagedProgress::bytes_done() const
{
    std::uint64_t sum = 0;
    for (const Step& step : steps) {
        if (step.left_out || step.by_fraction)
            continue;
        sum += step.expected == 0 ? step.done : std::min(step.done, step.expected);
    }
    return sum;
}

std::uint64_t StagedProgress::bytes_total() const
{
    std::uint64_t sum = 0;
    for (const Step& step : steps) {
        if (!step.left_out && !step.by_fraction)
            sum += step.expected;
    }
    return sum;
}

void StagedProgress::add_sample(double t)
{
    const std::uint64_t d = bytes_done();
    // Only a sample whose byte total differs from the previous one records that bytes moved; the
    // first sample after a reset marks nothing.
    if (!samples.empty() && samples.back().bytes != d) {
        if (first_bytes_time < 0)
            first_bytes_time = t;
        last_bytes_time = t;
    }
    samples.push_back({t, d});
    // Example: with a span of 5 and samples at 0, 2, 4, 6 and 8, at t 8 the sample at 0 goes
    // because the one at 2 is at or before 3. The sample at 2 then stays, so the speed covers 6
    // seconds.
    const double span = setting(setting_index::bar_speed_seconds);
    // Keep the last span of samples plus the one before it, so the speed always covers the span.
    while (samples.size() > 2 && samples[1].time <= t - span)
        samples.erase(samples.begin());
}

// The fraction blends byte progress with the setup step. With a setup share of 0.2, half the bytes
// done and setup at 0, it is 0.8*0.5 = 0.4. Byte progress is counted in bytes only when every byte
// step is sized and the total is nonzero, otherwise by completed byte steps. With no byte steps
// the byte part is 1.
ProgressLine StagedProgress::line(double t) const
{
    const double setup_share = setting(setting_index::bar_setup_share);
    double setup_fraction = 0;
    bool has_setup = false;
    int count = 0;
    int complete = 0;
    bool all_sized = true;
    for (const Step& step : steps) {
        if (step.left_out)
            continue;
        if (step.by_fraction) {
            has_setup = true;
            // With several setup steps, the last kept one sets setup_fraction.
            setup_fraction = step.finished ? 1.0 : step.fraction;
            continue;
        }
        ++count;
        if (step.finished || (step.expected != 0 && step.done >= step.expected))
            ++complete;
        if (step.expected == 0)
            all_sized = false;
    }
    const std::uint64_t total = bytes_total();
    const std::uint64_t done = bytes_done();
    const bool byte_mode = all_sized && total != 0;
    double bytes_part = 1;
    if (byte_mode)
        bytes_part = static_cast<double>(done) / static_cast<double>(total);
    else if (count != 0)
        bytes_part = static_cast<double>(complete) / count;

    ProgressLine out;
    out.fraction = held(has_setup ? (1 - setup_share) * bytes_part + setup_share * setup_fraction : bytes_part);

    const Step* now = nullptr;
    // A current step that was left out later counts as no current step.
    if (current >= 0 && !steps[static_cast<size_t>(current)].left_out)
        now = &steps[static_cast<size_t>(current)];

    out.text = title + ": ";
    // Text precedence: a stage text, then "setting up" for a current setup step, then the byte
    // count.
    if (!stage_text.empty()) {
        out.text += stage_text;
    } else if (now != nullptr && now->by_fraction) {
        out.text += "setting up";
    } else {
        // waiting holds once no bytes have moved for bar_waiting_seconds, counted from the last
        // step switch if none moved since; it takes precedence over the speed.
        const bool waiting = last_bytes_time >= 0 && t - last_bytes_time >= setting(setting_index::bar_waiting_seconds);
        if (!byte_mode) {
            out.text += size_text(done);
            if (waiting)
                out.text += std::string(part_separator) + "waiting for the server...";
        } else {
            const std::string done_text = size_text(done);
            // Drops the three characters " MB" from the done size so both figures share one unit,
            // e.g. "4.2 of 12 MB".
            out.text += done_text.substr(0, done_text.size() - 3) + " of " + size_text(total);
            double speed = 0;
            if (samples.size() >= 2) {
                const Sample& oldest = samples.front();
                const Sample& newest = samples.back();
                const double span = newest.time - oldest.time;
                // Bytes that went down (a download starting over) give no speed: "starting...".
                if (span > 0 && newest.bytes > oldest.bytes)
                    speed = static_cast<double>(newest.bytes - oldest.bytes) / span;
            }
            // Speed and time left show only after bar_starting_seconds since bytes first moved and
            // only with a positive speed; until then the text reads "starting...". total - done
            // cannot underflow because byte mode caps each step at its size.
            if (waiting) {
                out.text += std::string(part_separator) + "waiting for the server...";
            } else if (first_bytes_time >= 0 && t - first_bytes_time >= setting(setting_index::bar_starting_seconds) &&
                       speed > 0) {
                out.text += part_separator + speed_text(speed) + part_separator +
                            time_left_text(static_cast<double>(total - done) / speed);
            } else {
                out.text += std::string(part_separator) + "starting...";
            }
        }
    }

    // Detail precedence: a left-out note first, then a setup step's label or "setting up", then
    // the current step's label with its expected size when known.
    if (!note.empty())
        out.detail = note;
    else if (now != nullptr && now->by_fraction)
        out.detail = now->label.empty() ? "setting up" : now->label;
    else if (now != nullptr) {
        out.detail = now->label;
        if (now->expected != 0)
            out.detail += " (" + size_text(now->expected) + ")";
    }
    return out;
}

} // namespace sdlfe
