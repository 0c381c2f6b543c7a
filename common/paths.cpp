#include "common/paths.h"

namespace sdlfe {

std::string join_path(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (a.back() == '/')
        return a + b;
    return a + "/" + b;
}

} // namespace sdlfe
