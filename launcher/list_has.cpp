/*
 * Splits the list at each comma and compares every piece, the last one included, with the word by
 * length and then by bytes, so "ab" never matches a piece "abc".
 */
#include "launcher/list_has.h"

#include <cstring>

namespace sdlfe {

bool list_has(const char* list, const char* word)
{
    if (!list)
        return false;
    const size_t length = std::strlen(word);
    for (const char* at = list;;) {
        const char* comma = std::strchr(at, ',');
        const size_t size = comma ? static_cast<size_t>(comma - at) : std::strlen(at);
        if (size == length && std::strncmp(at, word, length) == 0)
            return true;
        if (!comma)
            return false;
        at = comma + 1;
    }
}

} // namespace sdlfe
