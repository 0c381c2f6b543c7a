/*
 * Decides where one report goes by checking, in order, the player's setting, the catalog's counter
 * address and FL3_COUNTS_TO; check runs send only when that variable is set. Each refusal is
 * logged and yields the empty text.
 */
#include "operations/counts_address.h"

#include "common/log_line.h"
#include "common/settings.h"
#include "platform/environment.h"

namespace sdlfe {

std::string counts_address_or_log(const own::CountsReport& report, const std::string& catalog_counts, bool check_run)
{
    // Returns the empty text, so each refusal is a single return that also logs it.
    auto not_sent = [&](const char* why) {
        log_line("counts: " + report.kind + " " + report.game + " " + report.from + " to " + report.to + " not sent (" +
                 why + ")");
        return std::string();
    };
    if (setting(setting_index::send_update_counts) == 0)
        return not_sent("send_update_counts is off");
    if (catalog_counts.empty())
        return not_sent("the catalog names no counts address");
    std::string base = catalog_counts;
    const std::string test_counter = qxkit::env::get_or_empty("FL3_COUNTS_TO");
    // This is read only after the catalog check, so the variable replaces a named counter but
    // never supplies one.
    if (!test_counter.empty())
        base = test_counter;
    else if (check_run)
        return not_sent("a check run");
    return own::counts_url(base, report);
}

} // namespace sdlfe
