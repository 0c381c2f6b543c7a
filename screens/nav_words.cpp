/*
 * Splits a comma list of navigation words into pieces and maps each exact word to the step number
 * the launcher's navigate takes.
 */
#include "screens/nav_words.h"

namespace sdlfe {

std::vector<std::string> split_nav_words(const std::string& text)
{
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            // This is the piece after the last comma, so "next," ends with an empty word.
            words.push_back(text.substr(start));
            return words;
        }
        words.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

int nav_step(const std::string& word)
{
    if (word == "next")
        return 1;
    if (word == "prev")
        return -1;
    if (word == "press")
        return 2;
    if (word == "back")
        return 3;
    return 0;
}

} // namespace sdlfe
