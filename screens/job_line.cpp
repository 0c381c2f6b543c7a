#include <algorithm>
#include <mutex>

#include "launcher/launcher.h"
#include "screens/card_texts.h"

namespace sdlfe {

// The running job's progress in one short line, for the card that shows it.
std::string Launcher::job_line()
{
    std::string stage;
    double fraction = 0;
    if (work) {
        std::lock_guard<std::mutex> lock(work->mutex);
        stage = work->progress.stage;
        fraction = work->progress.fraction;
    }
    std::string line = stage.empty() ? std::string("Getting its game files") : stage;
    // A fraction past the end would only make a percentage past 100 (or an int out of range).
    if (fraction > 0)
        line += part_separator + std::to_string(static_cast<int>(std::min(fraction, 1.0) * 100 + 0.5)) + "%";
    return line;
}

} // namespace sdlfe
