/*
 * Builds the job meter from a step plan, and turns a plan or a list of catalog games into one line
 * of text for logs and messages.
 */
#include "operations/download_plans.h"

#include "catalog/run_games.h"
#include "screens/progress_texts.h"

namespace sdlfe {

std::unique_ptr<StagedProgress> make_staged_progress(const std::string& title, const std::vector<StepPlan>& plan)
{
    return std::make_unique<StagedProgress>(title, plan);
}

std::string plan_text(const std::vector<StepPlan>& plan)
{
    std::string text;
    for (const StepPlan& step : plan) {
        if (!text.empty())
            text += ", ";
        text += step.name;
        // A step whose expected size is 0 adds only its name, with no size after it.
        if (step.expected != 0)
            text += " " + size_text(step.expected);
    }
    return text;
}

std::string join_game_titles(const std::vector<int>& games)
{
    std::string text;
    for (size_t i = 0; i < games.size(); ++i) {
        // Worked for three games: index 1 gets ", " and index 2 (the last) gets " and ", giving
        // "A, B and C".
        if (i > 0)
            text += i + 1 == games.size() ? " and " : ", ";
        text += upgrades::update::catalog_game(upgrades::update::as_game(games[i])).name;
    }
    return text;
}

} // namespace sdlfe
