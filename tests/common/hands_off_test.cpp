/*
 * Checks three environment switches: FL3_POINTER_HANDS_OFF is on for any value except unset, empty
 * or "0"; FL3_LIVE_CHECK is on only for exactly "1"; and set_hands_off turns hands_off on.
 */
#include <gtest/gtest.h>

#include "common/hands_off.h"
#include "support/scoped_env.h"

TEST(HandsOff, any_value_but_empty_or_a_single_zero_means_nobody_is_there)
{
    const struct {
        const char* value; // null: not set
        bool hands_off;
    } rows[] = {{nullptr, false}, {"", false}, {"0", false}, {"00", true}, {"1", true}, {"yes", true}, {" ", true}};
    // Starts unset; each row then sets its value, or unsets it again for a null value.
    fl3test::ScopedEnv env("FL3_POINTER_HANDS_OFF", std::nullopt);
    for (const auto& row : rows) {
        env.set(row.value ? std::optional<std::string>(row.value) : std::nullopt);
        EXPECT_EQ(sdlfe::hands_off_env(), row.hands_off) << (row.value ? row.value : "(unset)");
    }
}

TEST(HandsOff, the_live_check_needs_exactly_the_one_character_1)
{
    const struct {
        const char* value;
        bool live;
    } rows[] = {{nullptr, false}, {"1", true}, {"1 ", false}, {"01", false}, {"yes", false}, {"", false}};
    fl3test::ScopedEnv env("FL3_LIVE_CHECK", std::nullopt);
    for (const auto& row : rows) {
        env.set(row.value ? std::optional<std::string>(row.value) : std::nullopt);
        EXPECT_EQ(sdlfe::live_check(), row.live) << (row.value ? row.value : "(unset)");
    }
}

TEST(HandsOff, once_turned_on_it_stays_on)
{
    // Called with no hands-off variable set here, so hands_off reports true because of this call.
    sdlfe::set_hands_off();
    EXPECT_TRUE(sdlfe::hands_off());
}
