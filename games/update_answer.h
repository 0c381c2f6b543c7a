// One line of a game program's answer to "--update": progress lines, then a final line with its
// verdict and, when the program handed the rest of its update to a helper, what it handed it to.
#pragma once

#include <cstdint>
#include <string>

namespace sdlfe::games {

struct UpdateAnswer {
    bool done = false; // the final line
    std::string step;
    std::string words;   // the progress words shown under the bar
    double fraction = 0; // 0 to 1
    std::uint64_t got = 0;
    bool ok = false;
    bool cancelled = false;
    std::string version; // the version the program reports in its final line
    std::string pending; // what the program handed the rest of the update to; empty when it finished
    std::string why;     // the reason of a failed update
    std::string helper;  // a path that exists while the program's helper is at work
};

// A fraction text read without any locale, held within 0 to 1: "0.25" 0.25, ".5" 0.5, "3" 1, "5e-1" 1.
double update_fraction(const std::string& value);

} // namespace sdlfe::games

namespace qxkit {

// Reads one line; `answer` is written only when the line is an object with a "done" value.
[[nodiscard]] bool read_update_answer(const std::string& line, sdlfe::games::UpdateAnswer& answer);

} // namespace qxkit
