// The JSON reader over any bytes: it must end with a tree or a message holding the byte where it
// stopped, which lies within the text.
#include <string>

#include "common/json.h"
#include "fuzz/fuzz_support.h"

namespace {

bool depth_within(const upgrades::json::Value& value, int depth)
{
    if (depth >= upgrades::json::max_depth)
        return false;
    for (const upgrades::json::Value& item : value.items)
        if (!depth_within(item, depth + 1))
            return false;
    for (const upgrades::json::Member& member : value.members)
        if (!depth_within(member.value, depth + 1))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fl3fuzz::as_text(data, size);
    upgrades::json::Value top;
    std::string error;
    if (upgrades::json::read_text(text, top, error)) {
        fl3fuzz::require(error.empty(), "a read text leaves no error");
        fl3fuzz::require(depth_within(top, 0), "no value sits deeper than the limit");
        return 0;
    }
    const std::size_t at = error.rfind(" at byte ");
    fl3fuzz::require(at != std::string::npos, "a failure names its byte");
    fl3fuzz::require(std::stoull(error.substr(at + 9)) <= text.size(), "the byte named lies within the text");
    return 0;
}
