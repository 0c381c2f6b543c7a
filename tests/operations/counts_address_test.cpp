/*
 * Tests how counts_address_or_log chooses where an update count goes. It returns the counter
 * address with the report's query appended, or it prints one line with the reason nothing is sent
 * to stdout and returns an empty string.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/settings.h"
#include "operations/counts_address.h"
#include "support/scoped_env.h"

TEST(CountsAddress, the_setting_the_catalog_the_test_counter_and_check_runs)
{
    fl3test::ScopedEnv test_counter("FL3_COUNTS_TO", std::nullopt);
    const sdlfe::own::CountsReport report{"update", "fl3", "1.0.0", "1.1.0", "launcher", "mirror"};
    // The report's fields fill kind, game, from, to, via and src in that order, and launcher=2.4.1
    // sits in the query between to and via.
    const std::string query = "?kind=update&game=fl3&from=1.0.0&to=1.1.0&launcher=2.4.1&via=launcher&src=mirror";
    struct Row {
        const char* label;
        const char* settings;
        std::string catalog;
        std::optional<std::string> counts_to;
        bool check_run;
        std::string address;
        std::string log;
    };
    const std::string off = "fl3: launcher: counts: update fl3 1.0.0 to 1.1.0 not sent (send_update_counts is off)\n";
    const std::string no_counter =
        "fl3: launcher: counts: update fl3 1.0.0 to 1.1.0 not sent (the catalog names no counts address)\n";
    // send_update_counts=0 wins over everything. With no catalog address nothing is sent, even
    // when FL3_COUNTS_TO is set. A check run sends only to FL3_COUNTS_TO, and an empty
    // FL3_COUNTS_TO counts as unset.
    const Row rows[] = {
        {"sent to the catalog's counter", "{}", "https://site.example/c", std::nullopt, false,
         "https://site.example/c" + query, ""},
        {"switched off", "{\"send_update_counts\": 0}", "https://site.example/c", "http://127.0.0.1:9/t", false, "",
         off},
        {"no counter in the catalog", "{}", "", std::nullopt, false, "", no_counter},
        {"the test counter does not make one up", "{}", "", "http://127.0.0.1:9/t", true, "", no_counter},
        {"a check run", "{}", "https://site.example/c", std::nullopt, true, "",
         "fl3: launcher: counts: update fl3 1.0.0 to 1.1.0 not sent (a check run)\n"},
        {"a check run with the test counter", "{}", "https://site.example/c", "http://127.0.0.1:9/t", true,
         "http://127.0.0.1:9/t" + query, ""},
        {"an empty test counter counts as unset", "{}", "https://site.example/c", "", false,
         "https://site.example/c" + query, ""},
    };
    for (const Row& row : rows) {
        (void)sdlfe::read_launcher_settings("", "");
        std::vector<std::string> lines;
        sdlfe::apply_settings_text(row.settings, "test", lines);
        test_counter.set(row.counts_to);
        // Stdout is captured around the call because the reason line is printed there, not
        // returned.
        testing::internal::CaptureStdout();
        EXPECT_EQ(sdlfe::counts_address_or_log(report, row.catalog, row.check_run), row.address) << row.label;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), row.log) << row.label;
    }
    (void)sdlfe::read_launcher_settings("", "");
}
