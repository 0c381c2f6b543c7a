#include "operations/check_rules.h"

#include "common/settings.h"
#include "net/versions.h"
#include "platform/environment.h"

namespace sdlfe {

std::uint64_t catalog_fetch_interval_ms()
{
    const std::string text = qxkit::env::get_or_empty("FL3_CATALOG_EVERY_S");
    // Leading decimal digits only: a sign or a word gives 0 and leaves the setting in force.
    std::uint64_t seconds = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        seconds = seconds * 10 + static_cast<std::uint64_t>(c - '0');
        if (seconds >= never_ms / 1000)
            return never_ms;
    }
    if (seconds > 0)
        return seconds * 1000;
    // The setting may hold a fraction of an hour: 4.5 is four and a half hours, not four.
    const double ms = setting(setting_index::catalog_every_hours) * 3600000.0;
    if (!(ms > 0) || ms >= static_cast<double>(never_ms))
        return never_ms;
    return static_cast<std::uint64_t>(ms);
}

void rejudge(upgrades::update::GameCheck& check, const std::string& installed_version)
{
    using upgrades::update::GameCheck;
    if ((check.verdict != GameCheck::offered && check.verdict != GameCheck::newest) || check.release.tag.empty())
        return;
    if (installed_version.empty())
        check.verdict = GameCheck::offered;
    else
        check.verdict = upgrades::update::compare_tags(check.release.tag, installed_version) <= 0 ? GameCheck::newest
                                                                                                  : GameCheck::offered;
}

} // namespace sdlfe
