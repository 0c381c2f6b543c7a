/*
 * One process-wide atomic flag, made on first use, that any thread may read.
 */
#include "common/closing.h"

#include <atomic>

namespace sdlfe {

namespace {

std::atomic<bool>& closing_flag()
{
    static std::atomic<bool> flag{false};
    return flag;
}

} // namespace

void set_closing(bool closing) { closing_flag().store(closing); }

bool is_closing() { return closing_flag().load(); }

} // namespace sdlfe
