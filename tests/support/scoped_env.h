// An environment variable set (or unset) for one test through SDL's copy of the environment, as
// the program reads it, and unset again when the test ends.
#pragma once

#include <optional>
#include <string>

namespace fl3test {

class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // Sets the variable, or unsets it for nothing.
    void set(const std::optional<std::string>& value);

private:
    std::string name;
};

} // namespace fl3test
