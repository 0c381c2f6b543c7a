#include "common/join_comma.h"

namespace sdlfe {

std::string join_comma(const std::vector<std::string>& texts)
{
    std::string result;
    for (const std::string& text : texts) {
        if (!result.empty())
            result += ", ";
        result += text;
    }
    return result;
}

} // namespace sdlfe
