#include "support/scoped_env.h"

#include <cstdlib>

#include "platform/environment.h"

namespace fl3test {

namespace {

void apply(const std::string& name, const std::optional<std::string>& value)
{
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
        (void)qxkit::env::set(name, *value);
    } else {
        unsetenv(name.c_str());
        (void)qxkit::env::unset(name);
    }
}

} // namespace

ScopedEnv::~ScopedEnv()
{
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        apply(it->first, it->second);
}

void ScopedEnv::remember(const std::string& name)
{
    saved.emplace_back(name, qxkit::env::get(name));
}

void ScopedEnv::set(const std::string& name, const std::string& value)
{
    remember(name);
    apply(name, value);
}

void ScopedEnv::unset(const std::string& name)
{
    remember(name);
    apply(name, std::nullopt);
}

} // namespace fl3test
