/*
 * Tests two rules: how often the catalog is fetched, taken from the FL3_CATALOG_EVERY_S variable
 * or else the catalog_every_hours setting, and how rejudge turns a check's offered or newest
 * verdict according to the version installed now.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/settings.h"
#include "operations/check_rules.h"
#include "support/scoped_env.h"

using upgrades::update::GameCheck;

TEST(CatalogFetchInterval, the_variable_first_then_the_hours_setting)
{
    // The variable starts unset here, and each row sets or clears it through this guard.
    fl3test::ScopedEnv variable("FL3_CATALOG_EVERY_S", std::nullopt);
    struct Row {
        const char* label;
        std::optional<std::string> value;
        const char* settings;
        std::uint64_t ms;
    };
    // The variable, in whole seconds, wins when it is a plain run of digits above zero. A blank, a
    // sign, a word, an empty value or zero falls back to the hours setting, which is 4 hours by
    // default and 0 for never. Seconds whose milliseconds pass 64 bits give never_ms. 4.5 hours
    // gives 4.5 × 3600000 = 16200000.
    const Row rows[] = {
        {"defaults", std::nullopt, "{}", 4ull * 3600000},
        {"thirty seconds", "30", "{}", 30000},
        {"zero falls back", "0", "{}", 4ull * 3600000},
        {"a word falls back", "soon", "{}", 4ull * 3600000},
        {"a sign falls back", "-30", "{}", 4ull * 3600000},
        {"hours of the setting", std::nullopt, "{\"catalog_every_hours\": 24}", 24ull * 3600000},
        {"hours set to never", std::nullopt, "{\"catalog_every_hours\": 0}", sdlfe::never_ms},
        {"the variable beats never", "5", "{\"catalog_every_hours\": 0}", 5000},
        {"too many digits", "99999999999999999999999", "{}", sdlfe::never_ms},
        {"a count whose milliseconds pass 64 bits", "18446744073709552", "{}", sdlfe::never_ms},
        {"one second", "1", "{}", 1000},
        {"a leading blank falls back", " 30", "{}", 4ull * 3600000},
        {"a plus sign falls back", "+30", "{}", 4ull * 3600000},
        {"an empty value falls back", "", "{}", 4ull * 3600000},
        {"hours with a fraction", std::nullopt, "{\"catalog_every_hours\": 4.5}", 16200000},
    };
    // Settings are read afresh at the start of each row, so a value applied by an earlier row,
    // such as 0 hours, cannot reach the next one.
    for (const Row& row : rows) {
        (void)sdlfe::read_launcher_settings("", "");
        std::vector<std::string> lines;
        sdlfe::apply_settings_text(row.settings, "test", lines);
        variable.set(row.value);
        EXPECT_EQ(sdlfe::catalog_fetch_interval_ms(), row.ms) << row.label;
    }
    (void)sdlfe::read_launcher_settings("", "");
}

TEST(Rejudge, offered_or_newest_follows_the_version_installed_now)
{
    struct Row {
        const char* label;
        GameCheck::Verdict verdict;
        std::string tag;
        std::string installed;
        GameCheck::Verdict after;
    };
    // Only offered and newest change. An empty installed version, or one older than the tag, gives
    // offered; an equal or newer one gives newest, and jf-v prefixed tags compare by their
    // version. Failed checks, missing releases and an empty tag stay as they were.
    const Row rows[] = {
        {"nothing installed", GameCheck::newest, "v1.2.0", "", GameCheck::offered},
        {"installed the offered one meanwhile", GameCheck::offered, "v1.2.0", "v1.2.0", GameCheck::newest},
        {"installed a newer one", GameCheck::offered, "v1.2.0", "v1.3.0", GameCheck::newest},
        {"still older", GameCheck::newest, "v1.2.0", "v1.1.9", GameCheck::offered},
        {"prefixed tags", GameCheck::offered, "jf-v1.2.0", "jf-v1.2.0", GameCheck::newest},
        {"a failed check stays", GameCheck::check_failed, "v1.2.0", "", GameCheck::check_failed},
        {"no release for this computer stays", GameCheck::no_release, "v1.2.0", "", GameCheck::no_release},
        {"no tag stays", GameCheck::newest, "", "", GameCheck::newest},
    };
    for (const Row& row : rows) {
        GameCheck check;
        check.verdict = row.verdict;
        check.release.tag = row.tag;
        sdlfe::rejudge(check, row.installed);
        EXPECT_EQ(check.verdict, row.after) << row.label;
    }
}
