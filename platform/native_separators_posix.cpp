/*
 * On POSIX the path already uses '/', so it is returned unchanged.
 */
#include "platform/native_separators.h"

namespace qxkit {

std::string native_separators(const std::string& path) { return path; }

} // namespace qxkit
