// Whether one usage-count report may be sent, and where to: the player's setting, the catalog's
// counter address, FL3_COUNTS_TO and check runs decide. Main thread; the request itself goes on
// a thread of its own (selfupdate/counts.h).
#pragma once

#include <string>

#include "selfupdate/counts.h"

namespace sdlfe {

// The request address for the report, or empty after logging "counts: <kind> <game> <from> to
// <to> not sent (...)" with the reason: the setting "send_update_counts" is off, the catalog
// names no counter (FL3_COUNTS_TO only replaces one it names), or this is a check run without
// FL3_COUNTS_TO.
std::string counts_address_or_log(const own::CountsReport& report, const std::string& catalog_counts, bool check_run);

} // namespace sdlfe
