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

// Points the system's temporary folder (TMPDIR, read by the C library rather than through SDL) at
// a test's own folder, and puts the earlier value back.
class ScopedTmpdir {
public:
    explicit ScopedTmpdir(const std::string& folder);
    ~ScopedTmpdir();
    ScopedTmpdir(const ScopedTmpdir&) = delete;
    ScopedTmpdir& operator=(const ScopedTmpdir&) = delete;

private:
    std::optional<std::string> earlier;
};

} // namespace fl3test
