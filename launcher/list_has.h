// Whether a comma-separated list holds a word exactly.
#pragma once

namespace sdlfe {

// list may be null (an empty list).
bool list_has(const char* list, const char* word);

} // namespace sdlfe
