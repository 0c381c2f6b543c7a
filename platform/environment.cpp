#include "platform/environment.h"

#include <SDL3/SDL_stdinc.h>

#include <string_view>

namespace qxkit::env {

// Read from a copy of the whole environment: the single-variable query keeps its answer in a
// per-thread store that only SDL's own threads free, so each worker thread that asked leaked it.
std::optional<std::string> get(const std::string& name)
{
    char** variables = SDL_GetEnvironmentVariables(SDL_GetEnvironment());
    if (variables == nullptr)
        return std::nullopt;
    std::optional<std::string> value;
    for (char** each = variables; *each != nullptr; ++each) {
        const std::string_view entry(*each);
        if (entry.size() > name.size() && entry[name.size()] == '=' && entry.compare(0, name.size(), name) == 0) {
            value = std::string(entry.substr(name.size() + 1));
            break;
        }
    }
    SDL_free(variables);
    return value;
}

std::string get_or_empty(const std::string& name) { return get(name).value_or(std::string()); }

bool set(const std::string& name, const std::string& value)
{
    return SDL_SetEnvironmentVariable(SDL_GetEnvironment(), name.c_str(), value.c_str(), true);
}

bool unset(const std::string& name) { return SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), name.c_str()); }

} // namespace qxkit::env
