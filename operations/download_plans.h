// The job meter's plans as the game operations make them: the meter built from a plan, the plan
// as one log text, and the names of several games in one sentence. Pure; main thread or tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screens/staged_progress.h"

namespace sdlfe {

// A new meter titled `title` with one step per planned step, in order.
std::unique_ptr<StagedProgress> make_staged_progress(const std::string& title, const std::vector<StepPlan>& plan);

// "game:fl3 12.0 MB, original:fl3 500 MB, setup:fl3": each step's name, with its size when known.
std::string plan_text(const std::vector<StepPlan>& plan);

// The games' catalog names: "A", "A and B", "A, B and C".
std::string join_game_titles(const std::vector<int>& games);

} // namespace sdlfe
