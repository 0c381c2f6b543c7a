/*
 * Replaces a template field once or everywhere, working on a copy.
 */
#include "net/placeholder.h"

namespace sdlfe {

std::string fill_every(std::string text, const Placeholder& field)
{
    std::size_t pos = 0;
    while ((pos = text.find(field.placeholder, pos)) != std::string::npos) {
        text.replace(pos, field.placeholder.size(), field.value);
        // Scanning resumes after the inserted value, so a value holding the field, "{v}" into
        // "a{v}", is not filled again.
        pos += field.value.size();
    }
    return text;
}

std::string fill_first(std::string text, const Placeholder& field)
{
    std::size_t pos = text.find(field.placeholder);
    if (pos != std::string::npos)
        text.replace(pos, field.placeholder.size(), field.value);
    return text;
}

} // namespace sdlfe
