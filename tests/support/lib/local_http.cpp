#include "support/local_http.h"

#include <gtest/gtest.h>

#include "common/closing.h"
#include "platform/environment.h"

namespace fl3test {

LocalHttp::LocalHttp()
{
    EXPECT_TRUE(qxkit::env::set("FL3_DOWNLOAD_LOCAL_HTTP", "1"));
}

LocalHttp::~LocalHttp()
{
    (void)qxkit::env::unset("FL3_DOWNLOAD_LOCAL_HTTP");
    sdlfe::set_closing(false);
}

} // namespace fl3test
