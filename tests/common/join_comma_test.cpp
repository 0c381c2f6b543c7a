/*
 * Checks that join_comma puts ", " before an item only once the text built so far is non-empty.
 */
#include <gtest/gtest.h>

#include "common/join_comma.h"

TEST(JoinComma, separates_what_follows_a_text)
{
    EXPECT_EQ(sdlfe::join_comma({}), "");
    EXPECT_EQ(sdlfe::join_comma({"a", "b", "c"}), "a, b, c");
    EXPECT_EQ(sdlfe::join_comma({"", "b"}), "b");
    EXPECT_EQ(sdlfe::join_comma({"a", "", "c"}), "a, , c");
}
