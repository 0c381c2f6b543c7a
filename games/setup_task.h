// A game's setup tasks: the game's own program does the work on its files when run with "--setup"
// and a task, printing one JSON object per line, the last marked done with the result. The runner
// passes progress on, holds the final message, and words a run that ended without one.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qxkit {

// One line of a task's answer. A key the line lacks gives "", false, 0 or an empty list; a flag
// is set only by the exact text "true".
struct SetupMessage {
    bool done = false;
    double at = 0; // the "at" integer divided by 1,000,000
    std::string stage;
    std::string message;
    bool ok = false;
    bool cancelled = false;
    std::string path;
    std::string words;
    std::string into;
    bool in_place = false;
    std::string where;
    std::string summary;
    std::string title;
    std::string pick_words;
    std::string find_sub;
    std::string find_words;
    std::string copy;
    std::string data;
    bool in_use = false;
    std::vector<std::string> missing;
};

// Reads one line; `message` is written only when the line is a JSON object with a "done" value.
[[nodiscard]] bool read_setup_message(const std::string& line, SetupMessage& message);

} // namespace qxkit

namespace sdlfe::games {

// Runs `program` "--setup" `args`... (for at most `seconds`, 0 for no limit). `go_on` gets the
// latest progress message (empty before the first) about 50 times a second; false asks the task to
// stop. `each` (may be empty) gets every progress message as it comes. True when the program sent
// a final message, which is then in `last`; otherwise `last` is an empty message whose `summary`
// says what happened ("It did not start: ...", "Stopped.", "Its setup did not answer." or
// "Its setup <exit-code words>; see fl3launcher.log.") and whose `cancelled` tells a cancel.
[[nodiscard]] bool kit_setup(const std::string& program, const std::vector<std::string>& args, int seconds,
                             const std::function<bool(const qxkit::SetupMessage&)>& go_on, qxkit::SetupMessage& last,
                             const std::function<void(const qxkit::SetupMessage&)>& each);

} // namespace sdlfe::games
