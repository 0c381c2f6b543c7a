/*
 * Holds FL3_DOWNLOAD_LOCAL_HTTP set to "1" through its member variable; the destructor calls
 * set_closing(false).
 */
#include "support/local_http.h"

#include "common/closing.h"

namespace fl3test {

LocalHttp::LocalHttp() : variable("FL3_DOWNLOAD_LOCAL_HTTP", "1") {}

LocalHttp::~LocalHttp() { sdlfe::set_closing(false); }

} // namespace fl3test
