/*
 * Turns every '/' into '\', leaving backslashes and all other characters as they are.
 */
#include "platform/native_separators.h"

#include <algorithm>

namespace qxkit {

std::string native_separators(const std::string& path)
{
    std::string text = path;
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

} // namespace qxkit
