#include "platform/environment.h"

#include <SDL3/SDL_stdinc.h>

namespace qxkit::env {

std::optional<std::string> get(const std::string& name)
{
    const char* value = SDL_GetEnvironmentVariable(SDL_GetEnvironment(), name.c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

std::string get_or_empty(const std::string& name) { return get(name).value_or(std::string()); }

bool set(const std::string& name, const std::string& value)
{
    return SDL_SetEnvironmentVariable(SDL_GetEnvironment(), name.c_str(), value.c_str(), true);
}

bool unset(const std::string& name) { return SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), name.c_str()); }

} // namespace qxkit::env
