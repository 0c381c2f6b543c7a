/*
 * Changes environment variables for a test's scope. ScopedEnv sets or unsets one variable through
 * qxkit::env, reports a gtest failure when that fails, and unsets it on destruction whatever it
 * held before. ScopedTmpdir points TMPDIR at a folder and later restores the earlier value or its
 * absence.
 */
#include "support/scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/environment.h"

namespace fl3test {

ScopedEnv::ScopedEnv(std::string variable, std::optional<std::string> value) : name(std::move(variable)) { set(value); }

ScopedEnv::~ScopedEnv() { (void)qxkit::env::unset(name); }

void ScopedEnv::set(const std::optional<std::string>& value)
{
    bool done = value ? qxkit::env::set(name, *value) : qxkit::env::unset(name);
    if (!done)
        ADD_FAILURE() << "cannot change the environment variable " << name;
}

ScopedTmpdir::ScopedTmpdir(const std::string& folder)
{
    if (const char* value = std::getenv("TMPDIR"))
        earlier = value;
    setenv("TMPDIR", folder.c_str(), 1);
}

ScopedTmpdir::~ScopedTmpdir()
{
    if (earlier)
        setenv("TMPDIR", earlier->c_str(), 1);
    else
        unsetenv("TMPDIR");
}

} // namespace fl3test
