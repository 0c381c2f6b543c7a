// Lets the launcher's curl requests use plain http to a test server on 127.0.0.1 for the life of
// one test (FL3_DOWNLOAD_LOCAL_HTTP), and clears the closing flag afterwards.
#pragma once

#include "support/scoped_env.h"

namespace fl3test {

class LocalHttp {
public:
    LocalHttp();
    ~LocalHttp();
    LocalHttp(const LocalHttp&) = delete;
    LocalHttp& operator=(const LocalHttp&) = delete;

    // Takes the switch away again, as a run without it would be.
    void switch_off() { variable.set(std::nullopt); }

private:
    ScopedEnv variable;
};

} // namespace fl3test
