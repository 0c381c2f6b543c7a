/*
 * Reads two environment switches. The hands-off one is cached in an atomic so the entry's later
 * set_hands_off overrides the environment and any thread can read it.
 */
#include "common/hands_off.h"

#include <atomic>

#include "platform/environment.h"

namespace sdlfe {

namespace {

std::atomic<bool>& hands_off_flag()
{
    // Read from the environment once; later changes to the variable are not seen.
    static std::atomic<bool> flag{hands_off_env()};
    return flag;
}

} // namespace

bool hands_off_env()
{
    std::string value = qxkit::env::get_or_empty("FL3_POINTER_HANDS_OFF");
    return !value.empty() && value != "0";
}

bool hands_off() { return hands_off_flag().load(); }

void set_hands_off() { hands_off_flag().store(true); }

bool live_check() { return qxkit::env::get_or_empty("FL3_LIVE_CHECK") == "1"; }

} // namespace sdlfe
