/*
 * Joins texts in order with a separator between neighbours.
 */
#include "common/join_comma.h"

namespace sdlfe {

std::string join_with(const std::vector<std::string>& texts, std::string_view separator)
{
    std::string result;
    for (const std::string& text : texts) {
        // Because the test is on the result, {"", "b"} gives "b" but {"a", "", "c"} gives "a, ,
        // c".
        if (!result.empty())
            result += separator;
        result += text;
    }
    return result;
}

std::string join_comma(const std::vector<std::string>& texts) { return join_with(texts, ", "); }

} // namespace sdlfe
