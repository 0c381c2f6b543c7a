// The navigation words of automated runs: a comma-separated list of keyboard steps ("next",
// "prev", "press", "back") handed over in an environment variable.
#pragma once

#include <string>
#include <vector>

namespace sdlfe {

// The pieces between commas, untrimmed; two commas in a row give an empty word, and the empty
// text is one empty word.
std::vector<std::string> split_nav_words(const std::string& text);

// The navigation step of a word, compared exactly: "next" +1, "prev" -1, "press" 2, "back" 3,
// anything else 0 (nothing).
int nav_step(const std::string& word);

} // namespace sdlfe
