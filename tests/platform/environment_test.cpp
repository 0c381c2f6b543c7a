// The environment is read by name: a name that starts another variable's name, or an empty value,
// must not be taken for something else, and a worker thread reads the same values.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "platform/environment.h"

namespace env = qxkit::env;

TEST(Environment, reads_a_variable_by_its_whole_name)
{
    ASSERT_TRUE(env::set("FL3_ENV_TEST_LONGER", "long"));
    ASSERT_TRUE(env::set("FL3_ENV_TEST_EMPTY", ""));
    (void)env::unset("FL3_ENV_TEST");
    struct Row {
        const char* name;
        std::optional<std::string> value;
    };
    for (const Row& row :
         {Row{"FL3_ENV_TEST", std::nullopt}, Row{"FL3_ENV_TEST_LONGER", "long"},
          Row{"FL3_ENV_TEST_LONGE", std::nullopt}, Row{"FL3_ENV_TEST_EMPTY", ""}, Row{"", std::nullopt}}) {
        EXPECT_EQ(env::get(row.name), row.value) << row.name;
        std::optional<std::string> seen;
        std::thread([&] { seen = env::get(row.name); }).join();
        EXPECT_EQ(seen, row.value) << row.name << " from a worker thread";
    }
    (void)env::unset("FL3_ENV_TEST_LONGER");
    (void)env::unset("FL3_ENV_TEST_EMPTY");
}
