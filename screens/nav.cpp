// Navigation words: automated runs drive the launcher like a keyboard player, one word a step.

#include "common/log_line.h"
#include "launcher/launcher.h"
#include "screens/nav_words.h"

namespace sdlfe {

void Launcher::run_nav_words(const char* words)
{
    if (words == nullptr)
        return;
    for (const std::string& word : split_nav_words(words)) {
        const int step = nav_step(word);
        navigate(step);
        if (step == 2 || step == 3)
            continue;
        if (focus >= 0 && static_cast<size_t>(focus) < items.size())
            log_linef("focus %s", items[static_cast<size_t>(focus)].shown_label().c_str());
    }
}

} // namespace sdlfe
