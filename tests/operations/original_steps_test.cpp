/*
 * Tests how the original game files are planned: a download step and a set-up step for the game at
 * index 0, which is named fl3, and nothing for a game whose catalog entry lists no source. They
 * also pin the rules by which a source is named in the download label, with one worked address per
 * rule.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/run_games.h"
#include "operations/original_steps.h"

using Original = upgrades::update::CatalogGame::Original;

TEST(OriginalSteps, plan_the_download_from_the_first_source_then_the_set_up)
{
    const upgrades::update::CatalogGame& fl3 = upgrades::update::catalog_game(upgrades::update::Game::fl3);
    ASSERT_FALSE(fl3.original.empty());
    std::vector<sdlfe::StepPlan> plan;
    // Index 0 is planned here, and the step names come out as fl3's.
    sdlfe::original_files_steps(0, &plan);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].name, "original:fl3");
    EXPECT_EQ(plan[0].label, "the original game files from " + sdlfe::original_source_label(fl3.original[0]));
    EXPECT_EQ(plan[0].expected, fl3.original[0].size);
    // The download reports progress against its byte size, while the set-up step has no size and
    // reports by fraction.
    EXPECT_FALSE(plan[0].by_fraction);
    EXPECT_EQ(plan[1].name, "setup:fl3");
    EXPECT_EQ(plan[1].label, "setting up");
    EXPECT_EQ(plan[1].expected, 0u);
    EXPECT_TRUE(plan[1].by_fraction);

    // A game whose catalog entry lists no source gets no steps.
    ASSERT_TRUE(upgrades::update::catalog_game(upgrades::update::Game::ewkrm).original.empty());
    sdlfe::original_files_steps(static_cast<int>(upgrades::update::Game::ewkrm), &plan);
    // The plan still holds the two fl3 steps, so the call for the sourceless game appended nothing
    // and did not clear the vector either.
    EXPECT_EQ(plan.size(), 2u);
}

TEST(OriginalSteps, name_a_source_by_its_note_or_its_host)
{
    struct Row {
        const char* label;
        Original source;
        std::string text;
    };
    // A non-empty note wins. Otherwise the text between "://" and the next "/" is used, and an
    // address with no "://" is returned whole.
    const Row rows[] = {
        {"the note", {"https://archive.example/a.zip", "", "a.zip", "the archive", 1, ""}, "the archive"},
        {"the host without scheme and path",
         {"https://archive.example/files/a.zip", "", "a.zip", "", 1, ""},
         "archive.example"},
        {"a host without a path", {"https://archive.example", "", "a.zip", "", 1, ""}, "archive.example"},
        {"no scheme: the whole address", {"archive.example/a.zip", "", "a.zip", "", 1, ""}, "archive.example/a.zip"},
        {"shorter than 3", {"ab", "", "a.zip", "", 1, ""}, "ab"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(sdlfe::original_source_label(row.source), row.text);
    }
}
