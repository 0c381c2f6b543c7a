// Sets or removes environment variables for one test and puts them back when it ends. Both the
// process's own environment and SDL's copy (which the program reads) are changed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fl3test {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);

private:
    void remember(const std::string& name);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

} // namespace fl3test
