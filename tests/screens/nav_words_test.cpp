/*
 * Checks the two helpers behind navigation words: splitting a comma list, and mapping one word to
 * its step code.
 */
#include "screens/nav_words.h"

#include <gtest/gtest.h>

namespace {

TEST(NavWords, splits_at_every_comma_without_trimming)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(sdlfe::split_nav_words("next,next,press"), (V{"next", "next", "press"}));
    // Each comma ends a word, so n commas give n + 1 words, empty ones included.
    EXPECT_EQ(sdlfe::split_nav_words("next,,back,"), (V{"next", "", "back", ""}));
    EXPECT_EQ(sdlfe::split_nav_words(""), (V{""}));
    EXPECT_EQ(sdlfe::split_nav_words(" next"), (V{" next"}));
}

TEST(NavWords, steps_compare_exactly)
{
    // Step codes are 1 next, -1 prev, 2 press and 3 back; any other word gives 0.
    EXPECT_EQ(sdlfe::nav_step("next"), 1);
    EXPECT_EQ(sdlfe::nav_step("prev"), -1);
    EXPECT_EQ(sdlfe::nav_step("press"), 2);
    EXPECT_EQ(sdlfe::nav_step("back"), 3);
    for (const char* other : {"Next", " next", "", "pressed"})
        EXPECT_EQ(sdlfe::nav_step(other), 0) << other;
}

} // namespace
