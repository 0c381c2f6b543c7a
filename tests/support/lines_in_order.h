// Whether a log holds given lines in a given order, with anything between them.
#pragma once

#include <string>
#include <vector>

namespace fl3test {

// The first of `lines` that `log` does not hold after the ones before it; empty when it holds all.
inline std::string first_line_out_of_order(const std::string& log, const std::vector<std::string>& lines)
{
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = log.find(line, at);
        if (found == std::string::npos)
            return line;
        at = found + line.size();
    }
    return {};
}

} // namespace fl3test
